#include "discovery.h"

#include "cli/escape.h"
#include "cli/writers.h"


namespace octavane::cli {
namespace {

struct Asked {
    std::vector<dns::Server> servers;
    dns::Discovery discovery;
};

// Asks the resolver given, or the system's; says on err which records were ignored.
void Ask(const Options &options, Asked &asked, Sink &err)
{
    asked.servers = options.dnsServer ? std::vector{*options.dnsServer} : dns::SystemServers();
    asked.discovery = dns::Discover(asked.servers, options.dnsTimeout);
    if (options.quiet)
        return;
    for (const std::string &ignored : asked.discovery.ignored)
        err.append("octavane-cli: " + asked.discovery.server->text() + ": ignored " + Escaped(ignored) + "\n");
    err.flush();
}

// Why nothing was found: "the network's resolver 127.0.0.53 has no DNS64 (NXDOMAIN ...)".
std::string NothingFound(const Options &options, const dns::Discovery &d)
{
    if (d.outcome == dns::Discovery::Outcome::NoAnswer)
        return Escaped(d.reason);
    return (options.dnsServer ? "the resolver " : "the network's resolver ") + d.server->name() + " has no DNS64 ("
           + Escaped(d.reason) + ")";
}

} // namespace

int PrintNat64Discovery(const Options &options, QIODevice &out, Sink &err)
{
    Asked asked;
    Ask(options, asked, err);
    const dns::Discovery &d = asked.discovery;
    if (d.found.empty()) {
        err.append("octavane-cli: " + NothingFound(options, d) + "\n");
        err.flush();
        return d.outcome == dns::Discovery::Outcome::NoDns64 ? 1 : 2;
    }
    RowOutput output(out, options.output);
    const std::vector<Column> columns = {{ColumnKind::Form, AddressForm::Original, "prefix", QStringLiteral(" NAT64 prefix"), {}},
                                         {ColumnKind::Form, AddressForm::Original, "record", QStringLiteral(" AAAA record"), {}}};
    const auto writer = MakeWriter(options.format, columns, options.header, output.sink(), options.csvSafe);
    writer->header({});
    const std::string source = d.server->text();
    qint64 line = 0;
    for (const dns::FoundPrefix &found : d.found) {
        const std::string prefix = found.prefix.text().toStdString(), record = FormatIPv6(found.record).toStdString();
        const Cell cells[] = {{prefix, {}, true}, {record, {}, true}};
        writer->row(cells, source, ++line, {});
    }
    writer->finish();
    output.commit();
    return 0;
}

bool DiscoverNat64Prefixes(Options &options, Sink &err)
{
    Asked asked;
    Ask(options, asked, err);
    const dns::Discovery &d = asked.discovery;
    std::vector<Nat64Prefix> &prefixes = options.decodeSettings.nat64;
    if (d.found.empty()) {
        const bool others = !prefixes.empty();
        if (!others || !options.quiet)
            err.append(std::string("octavane-cli: ") + (others ? "warning: " : "") + "no NAT64 prefix: "
                       + NothingFound(options, d) + (others ? "; going on with the prefixes given\n" : "\n"));
        err.flush();
        return others;
    }
    std::vector<Nat64Prefix> found;
    for (const dns::FoundPrefix &f : d.found)
        found.push_back(f.prefix);
    prefixes.insert(prefixes.begin() + std::ptrdiff_t(*options.nat64Auto), found.begin(), found.end());
    options.prefix = prefixes.front();
    return true;
}

} // namespace octavane::cli
