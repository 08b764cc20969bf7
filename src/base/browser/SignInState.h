#pragma once
// What the data extraction browser tells a trends run about the Pinterest sign-in: whether a
// page load failed, in the browser's own words, and the state that ends the run when the sign-in
// page itself cannot be shown (a wait for a sign-in that can never happen helps no one).
#include <QString>

namespace tessaly {

// How a page load ended, as the browser engine reports it.
struct PageLoadResult {
  bool ok = false;        // the engine's own verdict
  int httpStatus = 0;     // the answer's status code; 0 when none came
  QString engineError;    // the engine's error text (e.g. "net::ERR_CONNECTION_REFUSED"), if any
};

// Why the load failed, for the user, or empty when the page loaded: the engine's text, else the
// HTTP status ("HTTP 404"), else a plain "the page did not load". An answer with a status of 400
// or more is a failure even when the engine shows the server's page.
QString PageLoadFailure(const PageLoadResult& result);

enum class SignInState {
  SignedIn,        // a signed-in page has been seen
  WaitForUser,     // the sign-in page is shown: the user signs in or aborts
  SignInUnusable,  // the sign-in page did not load: the run ends at once
};

// `signInPage` is the result of loading the sign-in page; it is only looked at when not signed in.
SignInState SignInStateAfter(bool signedIn, const PageLoadResult& signInPage);

// The state's text for the user, with the browser's own error after it.
QString NotSignedInMessage(const QString& browserError);

}  // namespace tessaly
