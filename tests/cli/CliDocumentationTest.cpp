// The man page and the shell completion name every option fixtally-cli's usage lists
// and every setting --set reaches, so that neither falls behind the program.

#include "CliRunner.h"

#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <string>

using namespace fixtally;
using namespace fixtally::testing;

namespace {

// Paths are joined to FIXTALLY_SOURCE_DIR, so the documents checked are the ones in the source
// tree.
std::string SourceFile(const std::string& path) {
    return ReadWholeFile(std::string(FIXTALLY_SOURCE_DIR) + "/" + path);
}

// The man page's text with roff's escaped hyphens ("\-") as plain ones.
std::string ManPageText() {
    // roff writes a literal hyphen as "\-", so the man page spells "--set" as "\-\-set"; each
    // backslash that comes right before a '-' is dropped, and every other character is kept.
    std::string text = SourceFile("docs/man/fixtally-cli.1");
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a backslash at the very end from reading past the text; such a
        // backslash is kept.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '-') continue;
        plain += text[i];
    }
    return plain;
}

// Every test below checks these three documents: the man page, the bash completion and the zsh
// completion.
const char* const Documents[] = {"docs/man/fixtally-cli.1",
                                 "packaging/completion/fixtally-cli.bash",
                                 "packaging/completion/_fixtally-cli"};

std::string DocumentText(const std::string& path) {
    // Only the man page, ending in ".1", needs its hyphens unescaped; the scripts are searched as
    // written.
    return path.ends_with(".1") ? ManPageText() : SourceFile(path);
}

// A word of the text, not a part of a longer one ("--graph" is not found in
// "--graph-plain").
bool HasWord(const std::string& text, const std::string& word) {
    // A hyphen counts as part of a word, so a hit followed by '-' is no match.
    const auto inWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    // Every hit is tried, each search starting one past the last, so a hit inside a longer word
    // cannot hide a later standalone one. In "--graph-plain --graph" the hit at 0 fails on the
    // following '-', and the hit at 14 matches.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool startsWord = at == 0 || !inWord(text[at - 1]);
        const std::size_t end = at + word.size();
        if (startsWord && (end == text.size() || !inWord(text[end]))) return true;
    }
    return false;
}

std::set<std::string> OptionsOfUsage() {
    TempFolder folder("fixtally-cli-doc");
    // RunCli takes a path for stderr, so a temporary folder holds that file.
    const CliOutput run = RunCli("--help", folder.Path("err.txt"));
    // EXPECT, not ASSERT: gtest's ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run.ExitCode, 0);
    std::set<std::string> options;
    // An option is one or two dashes, then lowercase letters and hyphens. It must follow the start
    // of the text, whitespace or one of "[|(," so hyphens inside other words are not taken. Group
    // 2 is the option itself: "[--json|-h]" gives "--json" and "-h".
    const std::regex option("(^|[\\s\\[|(,])(--?[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(run.Out.begin(), run.Out.end(), option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    return options;
}

// Keys of every other section are not required to appear in the documents.
bool SettableSection(std::string_view section) {
    return section == "Option" || section == "Reduce" || section == "CSVdecimals";
}

} // namespace

TEST(CliDocumentation, ManPageAndCompletionNameEveryOptionOfTheUsage) {
    const std::set<std::string> options = OptionsOfUsage();
    // Guards the parse of the usage: with an empty set every document would pass without checking
    // anything.
    ASSERT_TRUE(options.contains("--set"));
    ASSERT_TRUE(options.contains("--compare"));
    for (const char* document : Documents) {
        const std::string text = DocumentText(document);
        // An unreadable document is reported once here, not once for each option.
        ASSERT_FALSE(text.empty()) << document;
        for (const std::string& option : options)
            EXPECT_TRUE(HasWord(text, option)) << option << " is missing from " << document;
    }
}

TEST(CliDocumentation, ManPageAndCompletionNameEverySettingKey) {
    std::set<std::string> keys;
    for (const SettingKey& key : SettingKeyTable())
        if (SettableSection(key.Section)) keys.insert(std::string(key.Key));
    // The same guard for the filter on the key table.
    ASSERT_TRUE(keys.contains("HDOPlim"));
    for (const char* document : Documents) {
        const std::string text = DocumentText(document);
        for (const std::string& key : keys)
            EXPECT_TRUE(HasWord(text, key)) << key << " is missing from " << document;
    }
}

TEST(CliDocumentation, CompletionOffersNoKeyThatSetRefuses) {
    // The word lists of both scripts: bash's keys='...' and zsh's setting_keys=( ... ).
    const std::pair<const char*, std::regex> lists[] = {
        {"packaging/completion/fixtally-cli.bash", std::regex("keys='([^']*)'")},
        {"packaging/completion/_fixtally-cli", std::regex("setting_keys=\\(([^)]*)\\)")},
    };
    // Only the first list each pattern finds in a script is checked.
    for (const auto& [path, pattern] : lists) {
        const std::string text = SourceFile(path);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, pattern)) << path;
        // The words are copied out so the iterator below runs over a string of its own.
        const std::string words = match[1];
        // Keys are runs of letters, digits and underscores; quotes, spaces and line breaks between
        // them only separate them.
        const std::regex word("[A-Za-z0-9_]+");
        int count = 0;
        for (auto it = std::sregex_iterator(words.begin(), words.end(), word);
             it != std::sregex_iterator(); ++it, ++count) {
            // A new Settings for each key, so no lookup depends on an earlier one.
            Settings settings;
            EXPECT_TRUE(LookupSetting(settings, it->str())) << it->str() << " in " << path;
        }
        // More than 20 keys shows the pattern found the real list and not a short or wrong one.
        EXPECT_GT(count, 20) << path;
    }
}
