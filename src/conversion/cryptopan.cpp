#include "cryptopan.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace octavane {
namespace {

// A cache of more slots than this starts again.
constexpr std::size_t kMostSlots = std::size_t(1) << 20;

std::uint64_t HashOf(quint32 address) { return address * 0x9E3779B97F4A7C15ull; }
std::uint64_t HashOf(const Bits128 &address) { return (address.high ^ (address.low * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull; }
bool Same(quint32 a, quint32 b) { return a == b; }
bool Same(const Bits128 &a, const Bits128 &b) { return a.high == b.high && a.low == b.low; }

void PutBits(const Bits128 &bits, unsigned char *out)
{
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<unsigned char>(bits.high >> (56 - 8 * i));
        out[i + 8] = static_cast<unsigned char>(bits.low >> (56 - 8 * i));
    }
}

} // namespace

// AES-128 in ECB mode through OpenSSL's EVP interface, which uses the processor's AES
// instructions where it has them.
struct CryptoPan::Cipher {
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    ~Cipher() { EVP_CIPHER_CTX_free(context); }
    void encrypt(const unsigned char *in, unsigned char *out, int bytes)
    {
        int written = 0;
        EVP_EncryptUpdate(context, out, &written, in, bytes);
    }
};

CryptoPan::CryptoPan(const Key &key) : cipher_(std::make_unique<Cipher>())
{
    if (!cipher_->context || EVP_EncryptInit_ex(cipher_->context, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1)
        throw std::bad_alloc();
    EVP_CIPHER_CTX_set_padding(cipher_->context, 0);
    cipher_->encrypt(key.data() + 16, pad_.data(), 16);
}

CryptoPan::~CryptoPan() = default;

template <class Address>
const Address *CryptoPan::Seen<Address>::find(const Address &address) const
{
    if (slots_.empty())
        return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = HashOf(address) >> 40 & mask;; i = (i + 1) & mask) {
        const Slot &slot = slots_[i];
        if (!slot.used)
            return nullptr;
        if (Same(slot.address, address))
            return &slot.pseudonym;
    }
}

template <class Address>
void CryptoPan::Seen<Address>::add(const Address &address, const Address &pseudonym)
{
    if (2 * (used_ + 1) > slots_.size()) { // at most half full
        std::vector<Slot> old(std::clamp<std::size_t>(slots_.size() * 2, 4096, kMostSlots));
        old.swap(slots_);
        used_ = 0;
        if (slots_.size() > old.size()) // grown: what was seen stays; at the bound all goes
            for (const Slot &slot : old)
                if (slot.used)
                    add(slot.address, slot.pseudonym);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = HashOf(address) >> 40 & mask;
    while (slots_[i].used)
        i = (i + 1) & mask;
    slots_[i] = {address, pseudonym, true};
    ++used_;
}

Bits128 CryptoPan::flips(const Bits128 &address, int bits)
{
    Bits128 pad;
    for (int i = 0; i < 8; ++i) {
        pad.high = pad.high << 8 | pad_[std::size_t(i)];
        pad.low = pad.low << 8 | pad_[std::size_t(i + 8)];
    }
    // Block i: the address's first i bits, then the pad's bits from i on. The blocks do
    // not depend on each other's results, so they are encrypted in one call.
    unsigned char *in = blocks_.data(), *out = encrypted_.data();
    for (int i = 0; i < bits; ++i) {
        const std::uint64_t highMask = i == 0 ? 0 : i >= 64 ? ~std::uint64_t(0) : ~std::uint64_t(0) << (64 - i);
        const std::uint64_t lowMask = i <= 64 ? 0 : ~std::uint64_t(0) << (128 - i);
        PutBits({(address.high & highMask) | (pad.high & ~highMask), (address.low & lowMask) | (pad.low & ~lowMask)},
                in + 16 * i);
    }
    cipher_->encrypt(in, out, 16 * bits);
    Bits128 result;
    for (int i = 0; i < bits; ++i) {
        const std::uint64_t bit = out[16 * i] >> 7;
        if (i < 64)
            result.high |= bit << (63 - i);
        else
            result.low |= bit << (127 - i);
    }
    return result;
}

quint32 CryptoPan::ipv4(quint32 address)
{
    if (const quint32 *seen = seen4_.find(address))
        return *seen;
    const quint32 mapped = address ^ quint32(flips({std::uint64_t(address) << 32, 0}, 32).high >> 32);
    seen4_.add(address, mapped);
    return mapped;
}

Bits128 CryptoPan::ipv6(const Bits128 &address)
{
    if (const Bits128 *seen = seen6_.find(address))
        return *seen;
    const Bits128 f = flips(address, 128);
    const Bits128 mapped{address.high ^ f.high, address.low ^ f.low};
    seen6_.add(address, mapped);
    return mapped;
}

std::unique_ptr<CryptoPan> CryptoPan::FromKeyFile(const std::string &path, std::string &reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    Key key{};
    struct stat status {};
    ssize_t got = 0;
    if (::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (status.st_mode & (S_IRGRP | S_IROTH)) {
        reason = "its group or others may read it: a key must stay private (chmod 600)";
    } else if (status.st_size != qint64(key.size())) {
        reason = "a key file holds exactly 32 bytes (16 of AES key, 16 of pad), not " + std::to_string(status.st_size);
    } else {
        do
            got = ::read(fd, key.data(), key.size());
        while (got < 0 && errno == EINTR);
        if (got != ssize_t(key.size()))
            reason = got < 0 ? std::strerror(errno) : "the file changed while it was read";
    }
    ::close(fd);
    if (got != ssize_t(key.size()))
        return nullptr;
    auto map = std::make_unique<CryptoPan>(key);
    key.fill(0);
    return map;
}

} // namespace octavane
