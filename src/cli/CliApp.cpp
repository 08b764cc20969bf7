#include "CliApp.h"

#include "ConvertCommand.h"
#include "PinsCategoryLinksCommands.h"
#include "PinsCommand.h"
#include "core/AppSettings.h"
#include "core/Texts.h"

#include <functional>
#include <map>

namespace tessaly::cli {
namespace {

const char* kUsage =
    "Usage: tessaly-cli [--pinterest-url U] [--trends-url U] [--ke-url U] [--shortlink-prefix U]\n"
    "                   [--data-dir D] [--threads N] COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  pins search PHRASE [--scope pins|videos] [--total N] -o OUT\n"
    "  pins category KEY_OR_NAME... [--total N]              -o OUT\n"
    "  pins links LINKS.txt                                  -o OUT\n"
    "  convert IN -o OUT          project file to project file, CSV or TXT\n"
    "\n"
    "Options:\n"
    "  --version   print the version and exit\n"
    "  --help      print this help and exit\n";

}  // namespace

int run(const QStringList& argsIn, QTextStream& out, QTextStream& err) {
  QStringList args = argsIn;
  HostOverrides overrides;
  int threads = 0;
  const std::map<QString, QString*> valued = {
      {QStringLiteral("--pinterest-url"), &overrides.pinterest},
      {QStringLiteral("--trends-url"), &overrides.trends},
      {QStringLiteral("--ke-url"), &overrides.keywordsEverywhere},
      {QStringLiteral("--shortlink-prefix"), &overrides.shortlinkPrefix},
      {QStringLiteral("--data-dir"), &overrides.dataDir},
  };
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString opt = args.takeFirst();
    if (opt == QLatin1String("--version")) {
      out << "tessaly-cli " << SOFTVERSION << Qt::endl;
      return 0;
    }
    if (opt == QLatin1String("--help")) {
      out << kUsage;
      return 0;
    }
    if (opt == QLatin1String("--threads")) {
      bool ok = false;
      threads = args.isEmpty() ? 0 : args.takeFirst().toInt(&ok);
      if (!ok || threads < 1 || threads > 15) {
        err << "tessaly-cli: --threads takes a whole number from 1 to 15" << Qt::endl;
        return 2;
      }
      continue;
    }
    auto it = valued.find(opt);
    if (it == valued.end()) {
      err << "tessaly-cli: unknown option " << opt << " (see --help)" << Qt::endl;
      return 2;
    }
    if (args.isEmpty()) {
      err << "tessaly-cli: " << opt << " needs a value" << Qt::endl;
      return 2;
    }
    *it->second = args.takeFirst();
  }
  if (args.isEmpty()) {
    err << "tessaly-cli: no command given (see --help)" << Qt::endl;
    return 2;
  }
  const QString command = args.takeFirst();
  if (command == QLatin1String("convert")) return runConvert(args, overrides, out, err);
  if (command == QLatin1String("pins") && !args.isEmpty() && args.first() == QLatin1String("category"))
    return runPinsCategory(args.mid(1), overrides, threads, out, err);
  if (command == QLatin1String("pins") && !args.isEmpty() && args.first() == QLatin1String("links"))
    return runPinsLinks(args.mid(1), overrides, threads, out, err);
  if (command == QLatin1String("pins")) return runPins(args, overrides, threads, out, err);
  err << "tessaly-cli: unknown command " << command << " (see --help)" << Qt::endl;
  return 2;
}

}  // namespace tessaly::cli
