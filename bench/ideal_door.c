/* The floor a door can reach, measured beside the real one: a static C program that writes a
 * 1.5 KB ANSI screen, then answers every key with one read and one write of a 131-byte echo, and
 * ends when the caller hangs up. Started as the door is: "--line fd:N ..." (the caller on
 * descriptor N), or "--listen 127.0.0.1:0" (a fork per accepted caller, announced on stdout as
 * the door's listener announces itself). */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kScreenBytes = 1536, kEchoBytes = 131 };

static void Visit(int fd) {
  static char screen[kScreenBytes], echo[kEchoBytes];
  static const char row[] = "\x1b[1;37;44m\xb3 MOONPURSE \xb3\x1b[0m ";
  size_t n = 0;
  memcpy(screen, "\x1b[2J\x1b[H", 7);
  for (n = 7; n + sizeof row - 1 <= kScreenBytes; n += sizeof row - 1) memcpy(screen + n, row, sizeof row - 1);
  memset(screen + n, ' ', kScreenBytes - n);
  memset(echo, ' ', kEchoBytes);
  memcpy(echo, "\x1b[2;39H\x1b[0;30;47m", 18);
  if (write(fd, screen, kScreenBytes) != kScreenBytes) return;
  for (;;) {
    char key[64];
    ssize_t got = read(fd, key, sizeof key);
    if (got <= 0) return;
    echo[18] = key[0];
    if (write(fd, echo, kEchoBytes) != kEchoBytes) return;
  }
}

static volatile sig_atomic_t stop;
static void OnTerm(int sig) { (void)sig; stop = 1; }

static int Listen(void) {
  struct sockaddr_in a;
  socklen_t len = sizeof a;
  int s = socket(AF_INET, SOCK_STREAM, 0), one = 1;
  memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (bind(s, (struct sockaddr*)&a, sizeof a) != 0 || listen(s, 1024) != 0 ||
      getsockname(s, (struct sockaddr*)&a, &len) != 0)
    return 1;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnTerm;
  sigaction(SIGTERM, &sa, NULL);  /* no SA_RESTART: accept() returns on SIGTERM */
  signal(SIGCHLD, SIG_DFL);
  printf("ideal door: listening on 127.0.0.1:%d, 1024 callers\n", ntohs(a.sin_port));
  fflush(stdout);
  while (!stop) {
    int c = accept(s, NULL, NULL);
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
    if (c < 0) continue;
    if (fork() == 0) {
      close(s);
      Visit(c);
      _exit(0);
    }
    close(c);
  }
  while (wait(NULL) > 0) {
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--listen") == 0) return Listen();
  int fd = argc > 2 && strncmp(argv[2], "fd:", 3) == 0 ? atoi(argv[2] + 3) : 0;
  Visit(fd);
  return 0;
}
