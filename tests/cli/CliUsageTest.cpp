/*
 * Checks the exit codes of the in-process CLI. --version and --help print to standard output and
 * return 0. An unknown command, an unknown option, no words at all, --threads 16 and a --data-dir
 * with no value each return 2 with exactly one line on standard error.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>

TEST(CliUsage, VersionAndHelpExitZero) {
  QString out;
  EXPECT_EQ(runCli({QStringLiteral("--version")}, &out), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("2.0.4.7")));
  EXPECT_EQ(runCli({QStringLiteral("--help")}, &out), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("Usage:")));
}

TEST(CliUsage, BadWordsExitTwoWithOneLine) {
  const QList<QStringList> cases = {
      {QStringLiteral("frobnicate")},
      {QStringLiteral("--bogus"), QStringLiteral("pins")},
      {},
      {QStringLiteral("--threads"), QStringLiteral("16"), QStringLiteral("pins")},
      {QStringLiteral("--data-dir")},
  };
  for (const auto& args : cases) {
    QString err;
    EXPECT_EQ(runCli(args, nullptr, &err), 2) << args.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
  }
}
