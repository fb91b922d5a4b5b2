// The plain C++ bound of `octavane-cli -f LIST --no-header --columns short`: reads the
// list in large blocks, reads each line (LF or CR LF) strictly as four numbers 0 to 255
// of one to three digits without a leading zero, and writes "::HHHH:HHHH" (or an empty
// line) with large writes: the same bytes, with nothing else around it.
//   short_bound LISTFILE > OUT
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The address of a strict dotted text, or false.
bool Strict(const char *p, const char *end, unsigned &address)
{
    address = 0;
    for (int piece = 0; piece < 4; ++piece) {
        unsigned value = 0;
        int digits = 0;
        for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits)
            value = value * 10 + unsigned(*p - '0');
        if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && p[-digits] == '0'))
            return false;
        address = address << 8 | value;
        if (piece < 3 && (p == end || *p++ != '.'))
            return false;
    }
    return p == end;
}

} // namespace

int main(int argc, char **argv)
{
    const int in = argc == 2 ? open(argv[1], O_RDONLY) : -1;
    if (in < 0) {
        std::fprintf(stderr, "usage: short_bound LISTFILE > OUT\n");
        return 2;
    }
    constexpr std::size_t kBlock = 1 << 20;
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::vector<char> data(kBlock * 2), out(kBlock + 64);
    std::size_t held = 0, written = 0;
    for (;;) {
        const ssize_t n = held <= kBlock ? read(in, data.data() + held, kBlock) : -1; // a line of over 1 MiB
        if (n < 0)
            return 2;
        held += std::size_t(n);
        const char *p = data.data(), *end = data.data() + held;
        for (const char *lf; (lf = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p))))
                             || (n == 0 && p < end);) {
            const char *lineEnd = lf ? lf : end;
            const char *textEnd = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
            unsigned a = 0;
            char *o = out.data() + written;
            if (Strict(p, textEnd, a)) {
                *o++ = ':', *o++ = ':';
                for (int i = 0; i < 8; ++i) {
                    if (i == 4)
                        *o++ = ':';
                    *o++ = kUpper[a >> (28 - 4 * i) & 15];
                }
            }
            *o++ = '\n';
            written = std::size_t(o - out.data());
            if (written >= kBlock) {
                if (write(1, out.data(), written) != ssize_t(written))
                    return 2;
                written = 0;
            }
            p = lineEnd + (lf ? 1 : 0);
        }
        held = std::size_t(end - p);
        std::memmove(data.data(), p, held);
        if (n == 0)
            break;
    }
    return write(1, out.data(), written) == ssize_t(written) ? 0 : 2;
}
