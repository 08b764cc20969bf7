#include "app/MainForm.h"
#include "browser/WebPageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <ctime>
#include <unistd.h>
#endif

namespace {

// Milliseconds since the kernel started this process, or -1 where that cannot be read. The
// kernel counts in clock ticks, so this is only as fine as one tick (usually 10 ms).
double msSinceProcessStart() {
#ifdef Q_OS_LINUX
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // The command name may hold spaces; the fields after its closing bracket are fixed.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return -1;
  const double startTicks = fields.at(19).toDouble();  // field 22 of the whole line
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
#else
  return -1;
#endif
}

// Reports how long start-up took when the main window paints for the first time.
class FirstPaintTimer : public QObject {
public:
  explicit FirstPaintTimer(const QElapsedTimer& sinceMain) : sinceMain_(sinceMain) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::fprintf(stderr, "startup: window shown %lld ms after main(), %.0f ms after process start\n",
                   static_cast<long long>(sinceMain_.elapsed()), msSinceProcessStart());
      watched->removeEventFilter(this);
    }
    return false;
  }

private:
  const QElapsedTimer& sinceMain_;
};

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  // The browser engine must know how to start (sandbox, shared contexts) before the application.
  tessaly::gui::WebPageView::prepareEngine();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaly"));
  QApplication::setOrganizationName(QStringLiteral("Corvane"));
  QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

  tessaly::gui::MainForm window;
  FirstPaintTimer timing(sinceMain);
  if (qEnvironmentVariable("TESSALY_STARTUP_TIMING") == QLatin1String("1")) window.installEventFilter(&timing);
  window.show();
  return app.exec();
}
