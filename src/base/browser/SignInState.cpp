/*
 * Turns a page load's engine verdict, HTTP status and error text into a failure text for the user.
 * The emptiness of that text then picks the sign-in state.
 */
#include "browser/SignInState.h"

namespace tessaly {

QString PageLoadFailure(const PageLoadResult& result) {
  // Status 0, meaning no answer came, never counts as a failed status. That case rests on the
  // engine's verdict alone.
  const bool statusFailed = result.httpStatus >= 400;
  if (result.ok && !statusFailed) return {};
  const QString error = result.engineError.trimmed();
  if (statusFailed) {
    const QString status = QStringLiteral("HTTP %1").arg(result.httpStatus);
    // The engine text is left out when it already holds the code. For example, status 404 with
    // "HTTP 404 Not Found" gives just "HTTP 404".
    return error.isEmpty() || error.contains(QString::number(result.httpStatus)) ? status
                                                                                 : status + QStringLiteral(", ") + error;
  }
  if (!error.isEmpty()) return error;
  return QStringLiteral("the page did not load");
}

SignInState SignInStateAfter(bool signedIn, const PageLoadResult& signInPage) {
  if (signedIn) return SignInState::SignedIn;
  return PageLoadFailure(signInPage).isEmpty() ? SignInState::WaitForUser : SignInState::SignInUnusable;
}

QString NotSignedInMessage(const QString& browserError) {
  QString text = QStringLiteral("Not signed in to Pinterest: sign in in the Data Extraction Browser, then start again");
  if (!browserError.trimmed().isEmpty())
    text += QStringLiteral(" (the sign-in page did not load: ") + browserError.trimmed() + QLatin1Char(')');
  return text;
}

}  // namespace tessaly
