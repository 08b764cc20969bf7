// The command table drives the parser and both help texts: every declared command, argument and
// option shows up in help, and global options land in the workbench's settings.
#include "CliRunner.h"

#include "CommandLine.h"
#include "CommandTable.h"
#include "TableOutput.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tessaly;
using namespace tessaly::cli;

namespace {

// Each command in the table must print its own help on `words --help`. That help starts with the
// usage line and contains the summary and every argument's and option's text. The main help must
// list each usage indented two spaces.
TEST(CliCommandTable, EveryCommandHasItsOwnHelpWithEveryArgumentAndOption) {
  QString mainHelp;
  ASSERT_EQ(runCli({u"--help"_s}, &mainHelp), 0);
  for (const auto& command : commandTable()) {
    SCOPED_TRACE(command->name().toStdString());
    QString help, err;
    // `words()` are the words that select the command; the group tests treat the first one as the
    // group name.
    EXPECT_EQ(runCli(command->words() + QStringList{u"--help"_s}, &help, &err), 0);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    EXPECT_TRUE(help.startsWith(u"Usage: tessaly-cli [GLOBAL OPTIONS] "_s + command->usage() + u'\n'))
        << help.toStdString();
    EXPECT_TRUE(help.contains(command->summary()));
    EXPECT_TRUE(mainHelp.contains(u"  "_s + command->usage() + u'\n')) << mainHelp.toStdString();
    EXPECT_TRUE(mainHelp.contains(command->summary()));
    for (const auto& argument : command->arguments()) {
      EXPECT_TRUE(help.contains(argument.name)) << argument.name.toStdString();
      EXPECT_TRUE(help.contains(argument.help)) << argument.name.toStdString();
    }
    for (const auto& option : command->options()) {
      EXPECT_TRUE(help.contains(option.name)) << option.name.toStdString();
      EXPECT_TRUE(help.contains(option.fullHelp())) << option.name.toStdString();
    }
    // Help comes first, even when the rest of the line is wrong.
    EXPECT_EQ(runCli(command->words() + QStringList{u"--help"_s, u"--bogus"_s}, &help), 0);
  }
  // Every global option declaration appears in the main help, indented two spaces.
  for (const auto& option : GlobalOptions::declarations())
    EXPECT_TRUE(mainHelp.contains(u"  "_s + option.name)) << option.name.toStdString();
  // Options that take a value show a placeholder after the name.
  EXPECT_TRUE(mainHelp.contains(u"--timeout S"_s));
  EXPECT_TRUE(mainHelp.contains(u"--proxy URL"_s));
}

// The README shows the help as the program prints it, indented as a code block.
TEST(CliCommandTable, ReadmeShowsTheGeneratedHelp) {
  QString help;
  ASSERT_EQ(runCli({u"--help"_s}, &help), 0);
  QString block;
  // Non-empty lines get four spaces and empty lines stay empty, matching a Markdown code block
  // without trailing spaces. The whole block is then trimmed before the search.
  for (const QString& line : help.split(u'\n'))
    block += line.isEmpty() ? u"\n"_s : u"    "_s + line + u'\n';
  // README.md is expected two directories above the fixtures directory.
  QFile readme(QStringLiteral(TESSALY_FIXTURES "/../../README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  EXPECT_TRUE(text.contains(block.trimmed())) << "README.md's \"Command line\" section should show:\n"
                                              << block.toStdString();
}

TEST(CliCommandTable, GroupHelpListsOnlyThatGroupsCommands) {
  QString help;
  ASSERT_EQ(runCli({u"pins"_s, u"--help"_s}, &help), 0);
  EXPECT_TRUE(help.contains(u"tessaly-cli pins COMMAND --help"_s));
  // A command's usage line appears in `pins --help` exactly when its first word is "pins".
  for (const auto& command : commandTable())
    EXPECT_EQ(help.contains(u"  "_s + command->usage() + u'\n'), command->words().first() == u"pins")
        << command->name().toStdString();
}

TEST(CliCommandTable, GlobalOptionsReachTheWorkbenchOptions) {
  // Every global option comes before the command word. `--data-dir=/tmp/d` checks the joined
  // `name=value` form alongside the split form.
  const CommandLine line = CommandLine::parse(
      {u"--pinterest-url"_s, u"http://127.0.0.1:1"_s, u"--trends-url"_s, u"http://127.0.0.1:2"_s, u"--ke-url"_s,
       u"http://127.0.0.1:3"_s, u"--shortlink-prefix"_s, u"http://127.0.0.1:4"_s, u"--data-dir=/tmp/d"_s,
       u"--threads"_s, u"4"_s, u"--timeout"_s, u"30"_s, u"--proxy"_s, u"socks5://127.0.0.1:1080"_s, u"convert"_s,
       u"a.qzbf"_s, u"-o"_s, u"b.csv"_s},
      commandTable());
  ASSERT_EQ(line.action, CommandLine::Action::Run) << line.problem.toStdString();
  ASSERT_NE(line.command, nullptr);
  EXPECT_EQ(line.command->name(), u"convert"_s);
  EXPECT_EQ(line.args.argument(u"IN"_s), u"a.qzbf"_s);
  EXPECT_EQ(line.args.value(u"-o"_s), u"b.csv"_s);
  // `workbench()` turns the parsed globals into the options the workbench is built with.
  const tessaly::WorkbenchOptions options = line.globals.workbench();
  EXPECT_EQ(options.overrides.pinterest, u"http://127.0.0.1:1"_s);
  EXPECT_EQ(options.overrides.trends, u"http://127.0.0.1:2"_s);
  EXPECT_EQ(options.overrides.keywordsEverywhere, u"http://127.0.0.1:3"_s);
  EXPECT_EQ(options.overrides.shortlinkPrefix, u"http://127.0.0.1:4"_s);
  EXPECT_EQ(options.overrides.dataDir, u"/tmp/d"_s);
  EXPECT_EQ(options.threads, 4);
  EXPECT_EQ(options.overrides.timeoutSeconds, 30);
  EXPECT_EQ(options.overrides.proxy, u"socks5://127.0.0.1:1080"_s);

  // Not given: the defaults that mean "use the setting".
  const CommandLine bare = CommandLine::parse({u"convert"_s, u"a.qzbf"_s, u"-o"_s, u"b.csv"_s}, commandTable());
  ASSERT_EQ(bare.action, CommandLine::Action::Run);
  EXPECT_EQ(bare.globals.threads, 0);
  EXPECT_EQ(bare.globals.overrides.timeoutSeconds, 0);
  EXPECT_TRUE(bare.globals.overrides.proxy.isEmpty());
}

TEST(CliCommandTable, OptionDefaultsAndRepeatedArguments) {
  // The option comes before the positional phrase, which still lands in PHRASE.
  const CommandLine search =
      CommandLine::parse({u"pins"_s, u"search"_s, u"-o"_s, u"x.qzdf"_s, u"red shoes"_s}, commandTable());
  ASSERT_EQ(search.action, CommandLine::Action::Run) << search.problem.toStdString();
  EXPECT_EQ(search.args.argument(u"PHRASE"_s), u"red shoes"_s);
  EXPECT_EQ(search.args.value(u"--scope"_s), u"pins"_s);
  // An option not given reports its default through `integer()` while `isSet()` stays false.
  EXPECT_EQ(search.args.integer(u"--total"_s), 50);
  EXPECT_FALSE(search.args.isSet(u"--total"_s));

  // A repeated argument collects every value even with an option between them, giving {"art",
  // "Home Decor"}.
  const CommandLine category = CommandLine::parse(
      {u"pins"_s, u"category"_s, u"art"_s, u"--total"_s, u"7"_s, u"Home Decor"_s, u"-o"_s, u"x.csv"_s},
      commandTable());
  ASSERT_EQ(category.action, CommandLine::Action::Run) << category.problem.toStdString();
  EXPECT_EQ(category.args.arguments(u"KEY_OR_NAME"_s), (QStringList{u"art"_s, u"Home Decor"_s}));
  EXPECT_EQ(category.args.integer(u"--total"_s), 7);
}

// Each command that writes a table offers exactly the extensions its table can be written as.
TEST(CliCommandTable, OutputExtensionsComeFromTheTable) {
  // Each table's first extension is its own format. Keywords, Trends, Annotations and KE offer no
  // html.
  const struct {
    TableId table;
    QStringList extensions;
  } tables[] = {
      {TableId::Pins, {u"qzdf"_s, u"csv"_s, u"txt"_s, u"html"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::Boards, {u"qzbf"_s, u"csv"_s, u"txt"_s, u"html"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::Users, {u"qzpf"_s, u"csv"_s, u"txt"_s, u"html"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::Keywords, {u"qzkf"_s, u"csv"_s, u"txt"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::Trends, {u"qztf"_s, u"csv"_s, u"txt"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::Annotations, {u"qzaf"_s, u"csv"_s, u"txt"_s, u"xlsx"_s, u"jsonl"_s}},
      {TableId::KE, {u"qkdf"_s, u"csv"_s, u"txt"_s, u"xlsx"_s, u"jsonl"_s}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(tableInfo(t.table).gridName.toStdString());
    EXPECT_EQ(TableOutput::extensionsFor(t.table), t.extensions);
    for (const QString& ext : t.extensions) {
      // Acceptance looks only at the final suffix, ignoring dots in directory names, and ignores
      // case.
      EXPECT_TRUE(TableOutput::accepts(t.table, u"dir.v2/out."_s + ext));
      EXPECT_TRUE(TableOutput::accepts(t.table, u"OUT."_s + ext.toUpper()));
    }
    EXPECT_FALSE(TableOutput::accepts(t.table, u"out"_s));
    // A bare "-" is accepted for every table as standard output.
    EXPECT_TRUE(TableOutput::accepts(t.table, u"-"_s)) << "standard output";
    EXPECT_FALSE(TableOutput::accepts(t.table, u"out.pdf"_s));
    // A valid extension followed by another suffix is rejected.
    EXPECT_FALSE(TableOutput::accepts(t.table, u"out."_s + t.extensions.first() + u".bak"_s));
  }
  // One table's own format is refused for another table.
  EXPECT_FALSE(TableOutput::accepts(TableId::Pins, u"out.qzbf"_s));
  // The accepted list is written with leading dots, commas, and "or" before the last.
  EXPECT_EQ(TableOutput::acceptedText(TableId::KE), u".qkdf, .csv, .txt, .xlsx or .jsonl"_s);
}

}  // namespace
