// octavane-cli-completion bash: writes octavane-cli's bash completion from the
// command line's own option table, column names and formats, so that the completion the
// build installs knows every option --help knows.
#include "cli/options.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace octavane::cli {
namespace {

// The long and short names of the options that take `kind`, as "--file|-f" for a case.
std::string NamesTaking(Takes kind)
{
    std::string names;
    for (const OptionSpec &o : OptionTable()) {
        if (o.takes != kind)
            continue;
        names += std::string(names.empty() ? "" : "|") + "--" + std::string(o.longName);
        if (o.shortName)
            names += '|' + std::string{'-', o.shortName};
    }
    return names;
}

std::string ShortsTaking(Takes kind)
{
    std::string letters;
    for (const OptionSpec &o : OptionTable())
        if (o.takes == kind && o.shortName)
            letters += o.shortName;
    return letters;
}

void Add(std::string &words, std::string_view word)
{
    words += (words.empty() ? "" : " ") + std::string(word);
}

std::string OptionWords()
{
    std::string words;
    for (const OptionSpec &o : OptionTable()) {
        Add(words, "--" + std::string(o.longName));
        if (o.shortName)
            Add(words, std::string{'-', o.shortName});
    }
    return words;
}

std::string Words(std::span<const std::string_view> names)
{
    std::string words;
    for (const std::string_view name : names)
        Add(words, name);
    return words;
}

std::string ColumnWords()
{
    std::string words;
    for (const Column &c : Columns())
        Add(words, c.name);
    return words;
}

void WriteBash()
{
    std::string takes;
    const std::pair<Takes, std::string_view> kinds[] = {
        {Takes::File, "file"}, {Takes::Format, "format"}, {Takes::Columns, "columns"}, {Takes::Text, "text"},
        {Takes::As, "as"}, {Takes::Prefix, "prefix"}};
    std::string bundled;
    for (const auto &[kind, word] : kinds) {
        if (const std::string names = NamesTaking(kind); !names.empty())
            takes += "        " + names + ") take=" + std::string(word) + " ;;\n";
        if (const std::string letters = ShortsTaking(kind); !letters.empty())
            bundled += "            [" + letters + "]) take=" + std::string(word) + " ;;\n";
    }
    std::cout << "# bash completion for octavane-cli -*- shell-script -*-\n"
                 "# Written by octavane-cli-completion from octavane-cli's own option table.\n"
                 "_octavane_cli()\n"
                 "{\n"
                 "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} take=\n"
                 "    # --option=value arrives as three words: --option, = and value.\n"
                 "    if [[ $cur == = ]]; then\n"
                 "        cur=\n"
                 "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
                 "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
                 "    fi\n"
                 "    case $prev in\n"
              << takes
              << "        --*) ;;\n"
                 "        -?*)\n"
                 "            # Bundled short options: the last one takes the value (-qf FILE).\n"
                 "            case ${prev: -1} in\n"
              << bundled
              << "            esac ;;\n"
                 "    esac\n"
                 "    COMPREPLY=()\n"
                 "    case $take in\n"
                 "    file)\n"
                 "        if declare -F _filedir >/dev/null; then\n"
                 "            _filedir\n"
                 "        else\n"
                 "            compopt -o filenames\n"
                 "            mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
                 "        fi ;;\n"
                 "    format) mapfile -t COMPREPLY < <(compgen -W \""
              << Words(FormatNames())
              << "\" -- \"$cur\") ;;\n"
                 "    as) mapfile -t COMPREPLY < <(compgen -W \""
              << Words(AsNames())
              << "\" -- \"$cur\") ;;\n"
                 "    columns)\n"
                 "        # A list separated by commas: complete its last name.\n"
                 "        local before=\n"
                 "        [[ $cur == *,* ]] && before=${cur%,*},\n"
                 "        mapfile -t COMPREPLY < <(compgen -P \"$before\" -W \""
              << ColumnWords()
              << "\" -- \"${cur##*,}\") ;;\n"
                 "    prefix) mapfile -t COMPREPLY < <(compgen -W \"auto\" -- \"$cur\") ;; # or a prefix, typed\n"
                 "    text) ;;\n"
                 "    *)\n"
                 "        if [[ $cur == -* ]]; then\n"
                 "            mapfile -t COMPREPLY < <(compgen -W \""
              << OptionWords()
              << "\" -- \"$cur\")\n"
                 "        fi ;;\n"
                 "    esac\n"
                 "}\n"
                 "complete -F _octavane_cli octavane-cli\n";
}

} // namespace
} // namespace octavane::cli

int main(int argc, char **argv)
{
    const std::string_view shell = argc == 2 ? argv[1] : "";
    if (shell == "bash")
        octavane::cli::WriteBash();
    else {
        std::fputs("Usage: octavane-cli-completion bash\n", stderr);
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
