// Preloaded into a writer by the torn-write test, to hold it inside a write until it is killed.
// With TINTWELL_HOLD_AT=n, the writer's n-th call that writes to a file (write, fsync, fdatasync,
// rename) stops part-way: a write with half of its bytes on disk, the others before they act. It
// says "held" on its standard error first. With TINTWELL_HOLD_AT=0 it only counts: each such call
// writes one '.' to standard error, so the test learns how many calls one round makes.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <class Function> Function Real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using WriteFunction = ssize_t (*)(int, const void *, size_t);

WriteFunction RealWrite()
{
    static const WriteFunction real = Real<WriteFunction>("write");
    return real;
}

// -1 when the variable is not set: the writer runs as it would without this library.
long HoldAt()
{
    static const long at = [] {
        const char *value = std::getenv("TINTWELL_HOLD_AT");
        return value ? std::atol(value) : -1L;
    }();
    return at;
}

// A file the writer writes its data to. Lock files are left alone: a writer held inside its lock
// file's write leaves a lock the next writer cannot read, and waits out before it writes at all.
bool IsFile(int fd)
{
    struct stat status;
    if (fd <= 2 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    return length < 5 || std::strncmp(path + length - 5, ".lock", 5) != 0;
}

std::atomic<long> calls{0};

// Counts a call that writes a file; true when it is the one to hold.
bool Counted()
{
    if (HoldAt() < 0)
        return false;
    const long number = ++calls;
    if (HoldAt() == 0) {
        RealWrite()(2, ".", 1);
        return false;
    }
    return number == HoldAt();
}

[[noreturn]] void Hold()
{
    RealWrite()(2, "held\n", 5);
    for (;;)
        pause();
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    if (IsFile(fd) && Counted()) {
        RealWrite()(fd, buffer, size / 2);
        Hold();
    }
    return RealWrite()(fd, buffer, size);
}

int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    if (IsFile(fd) && Counted())
        Hold();
    return real(fd);
}

int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    if (IsFile(fd) && Counted())
        Hold();
    return real(fd);
}

int rename(const char *from, const char *to)
{
    static const auto real = Real<int (*)(const char *, const char *)>("rename");
    if (Counted())
        Hold();
    return real(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    static const auto real = Real<int (*)(int, const char *, int, const char *)>("renameat");
    if (Counted())
        Hold();
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    static const auto real = Real<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    if (Counted())
        Hold();
    return real(fromFolder, from, toFolder, to, flags);
}
}
