// The static door's unwinding tables. A statically linked program's start files register the
// whole .eh_frame with the unwinder, and a registered table is searched before the sorted index
// the linker writes (.eh_frame_hdr, PT_GNU_EH_FRAME): the first exception then sorts every frame
// description of the program, several million instructions, which a hang-up or a time-out paid.
// The static link routes that registration here (--wrap, see CMakeLists.txt) and it is declined,
// so the unwinder finds frames through the linker's index by binary search, as a dynamically
// linked program does. A build linked otherwise does not include this file.
extern "C" {

void __wrap___register_frame_info(const void*, void*) {}

void* __wrap___deregister_frame_info(const void*) { return nullptr; }

}  // extern "C"
