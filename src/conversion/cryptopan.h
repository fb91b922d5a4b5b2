// Crypto-PAn (Xu, Fan, Ammar and Moon, "Prefix-preserving IP address anonymization"):
// a key maps every address to another one, the same in every run, so that two addresses
// sharing their first N bits share their first N bits after. Bit i of an address is
// flipped by the first bit of AES-128 over its first i bits followed by the pad's other
// bits; IPv6 addresses take the same construction over 128 bits. The key is 32 bytes:
// the AES key, then the bytes whose encryption is the pad. Addresses seen before come
// from a cache.
#pragma once

#include "conversion/anonymize.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace octavane {

class CryptoPan final : public AddressMap {
public:
    using Key = std::array<unsigned char, 32>;
    explicit CryptoPan(const Key &key);
    ~CryptoPan() override;
    CryptoPan(const CryptoPan &) = delete;
    CryptoPan &operator=(const CryptoPan &) = delete;

    quint32 ipv4(quint32 address) override;
    Bits128 ipv6(const Bits128 &address) override;

    // Reads a key file of exactly 32 bytes that neither its group nor others may read;
    // nullptr with the reason.
    static std::unique_ptr<CryptoPan> FromKeyFile(const std::string &path, std::string &reason);

private:
    // Addresses seen, and their pseudonyms: open addressing over a table that doubles up
    // to a bound and then starts again, so that a lookup costs one or two cache lines.
    template <class Address>
    class Seen {
    public:
        const Address *find(const Address &address) const;
        void add(const Address &address, const Address &pseudonym);

    private:
        struct Slot {
            Address address{}, pseudonym{};
            bool used = false;
        };
        std::vector<Slot> slots_;
        std::size_t used_ = 0;
    };

    // The flips of the first `bits` bits of the address, whose bits stand first in `address`.
    Bits128 flips(const Bits128 &address, int bits);

    struct Cipher;
    std::unique_ptr<Cipher> cipher_;
    std::array<unsigned char, 16> pad_{};
    std::array<unsigned char, 128 * 16> blocks_{}, encrypted_{};
    Seen<quint32> seen4_;
    Seen<Bits128> seen6_;
};

} // namespace octavane
