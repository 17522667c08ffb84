/* The floor a door can reach, measured beside the real one: a static C program that writes a
 * 1.5 KB ANSI screen, then answers every key with one read and one write of a 131-byte echo, and
 * ends when the caller hangs up. Started as the door is: "--line fd:N ..." (the caller on
 * descriptor N), or "--listen 127.0.0.1:0" (a fork per accepted caller, announced on stdout as
 * the door's listener announces itself).
 *
 * With IDEAL_DOOR_DURABLE=1 in its environment it also makes, when the caller hangs up, the writes
 * a door that keeps its promises cannot leave out of such a visit: the day's visit recorded by an
 * atomic replacement (a new file, written, fsync, rename), the directory flushed, and a line
 * appended to the log with fdatasync. Its files are named IDEAL.*, beside the door's. */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kScreenBytes = 1536, kEchoBytes = 131 };

static void SyncDirectory(void) {
  int d = open(".", O_RDONLY | O_DIRECTORY);
  if (d >= 0) {
    fsync(d);
    close(d);
  }
}

static void DurableWrites(void) {
  static const char visits[] = "BENCH\r\n12-26-2026 03:37 41\r\n";
  static const char line[] =
      "2026-12-26 03:37:31 from=line fd:3 node=1 name=BENCH cash=500 ending=carrier minutes=0\n";
  char tmp[64];
  snprintf(tmp, sizeof tmp, "IDEAL.VISITS.tmp%d", (int)getpid());
  int f = open(tmp, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (f >= 0) {
    if (write(f, visits, sizeof visits - 1) < 0) { /* measured either way */ }
    fsync(f);
    close(f);
    rename(tmp, "IDEAL.VISITS");
  }
  SyncDirectory();
  int log = open("IDEAL.LOG", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (log >= 0) {
    if (write(log, line, sizeof line - 1) < 0) { /* measured either way */ }
    fdatasync(log);
    close(log);
  }
}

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
    if (got <= 0) {
      const char* durable = getenv("IDEAL_DOOR_DURABLE");
      if (durable && strcmp(durable, "1") == 0) DurableWrites();
      return;
    }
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
