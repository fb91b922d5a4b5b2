// The address set against a slow reference: small random sets of intervals near the ends
// and the middle of both families, expanded into their addresses, for union, difference,
// intersection and the longest match. (The networks written are checked against Python's
// ipaddress by tests/cli/merge_vs_ipaddress.py.)
#include "conversion/address_set.h"

#include <QTest>

#include <map>
#include <random>
#include <set>

using namespace octavane;

namespace {

using Expanded = std::set<std::pair<int, Uint128>>; // (family, address)

// Addresses within 48 of a few bases, so that intervals overlap, touch and reach the ends.
struct RandomSets {
    std::mt19937_64 random{5952};
    Uint128 address(Family f)
    {
        const Uint128 bases[] = {0, FamilyLast(f) - 47, Uint128(0xC0000200u), Uint128(0x0A000000u) << (f == Family::Ipv6 ? 96 : 0)};
        return bases[random() % 4] + random() % 48;
    }
    // A set with its expanded addresses and its intervals as given.
    AddressSet make(Expanded &expanded, std::vector<std::tuple<Family, Uint128, Uint128>> *given = nullptr)
    {
        AddressSet set;
        for (int n = int(random() % 6); n > 0; --n) {
            const Family f = random() % 2 ? Family::Ipv6 : Family::Ipv4;
            const Uint128 a = address(f), b = a + std::min<Uint128>(random() % (random() % 3 ? 4 : 40), FamilyLast(f) - a);
            set.add(f, a, b);
            if (given)
                given->emplace_back(f, a, b);
            for (Uint128 x = a;; ++x) {
                expanded.insert({int(f), x});
                if (x == b)
                    break;
            }
        }
        set.normalize();
        return set;
    }
};

Expanded Expand(const AddressSet &set)
{
    Expanded out;
    for (const Family f : {Family::Ipv4, Family::Ipv6})
        set.forEachSpan(f, [&](Uint128 first, Uint128 last) {
            for (Uint128 x = first;; ++x) {
                out.insert({int(f), x});
                if (x == last)
                    break;
            }
        });
    return out;
}

} // namespace

class TestAddressSet : public QObject {
    Q_OBJECT
private slots:
    void operationsAgreeWithExpandedAddresses();
    void longestMatchAgreesWithTheNetworks();
};

void TestAddressSet::operationsAgreeWithExpandedAddresses()
{
    RandomSets r;
    for (int round = 0; round < 3000; ++round) {
        Expanded a, b, expected;
        const AddressSet x = r.make(a), y = r.make(b);
        QCOMPARE(Expand(x), a);
        std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
        QCOMPARE(Expand(AddressSet::Union(x, y)), expected);
        expected.clear();
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
        QCOMPARE(Expand(AddressSet::Difference(x, y)), expected);
        expected.clear();
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(expected, expected.end()));
        QCOMPARE(Expand(AddressSet::Intersection(x, y)), expected);
        QCOMPARE(x == y, a == b);
        for (const auto &[f, address] : a)
            QVERIFY(x.contains(Family(f), address) && y.contains(Family(f), address) == b.count({f, address}));
        // Coalesced: no two intervals touch.
        for (std::size_t i = 1; i < x.ipv4().size(); ++i)
            QVERIFY(x.ipv4()[i].first > x.ipv4()[i - 1].last + 1);
    }
}

void TestAddressSet::longestMatchAgreesWithTheNetworks()
{
    RandomSets r;
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::tuple<Family, Uint128, Uint128>> given;
        Expanded all;
        r.make(all, &given);
        NetworkLookup lookup;
        // Reference: each address's longest network of the given ones, the first given of equal ones.
        std::map<std::pair<int, Uint128>, std::pair<int, std::size_t>> best; // address -> (length, entry)
        for (std::size_t i = 0; i < given.size(); ++i) {
            const auto &[f, first, last] = given[i];
            lookup.add(f, first, last, std::to_string(i));
            ForEachNetwork(first, last, FamilyBits(f), [&](Uint128 start, int length) {
                for (Uint128 x = start;; ++x) {
                    const auto found = best.find({int(f), x});
                    if (found == best.end() || found->second.first < length)
                        best[{int(f), x}] = {length, i};
                    if (x == start + ((Uint128(1) << (FamilyBits(f) - length)) - 1))
                        break;
                }
            });
        }
        lookup.build();
        for (const auto &[key, entry] : best) {
            const std::string *label = lookup.find(Family(key.first), key.second, key.second);
            QVERIFY(label);
            QCOMPARE(*label, std::to_string(entry.second));
        }
        for (int probe = 0; probe < 20; ++probe) {
            const Family f = probe % 2 ? Family::Ipv6 : Family::Ipv4;
            const Uint128 x = r.address(f);
            QCOMPARE(lookup.find(f, x, x) != nullptr, all.count({int(f), x}) == 1);
        }
    }
}

QTEST_GUILESS_MAIN(TestAddressSet)
#include "test_address_set.moc"
