/*
 * Checks how the sign-in state follows from whether the user is already signed in and how the
 * sign-in page loaded, and which failure text is built from that load. It then checks the
 * not-signed-in message with and without such text.
 */
#include "browser/SignInState.h"

#include <gtest/gtest.h>

using namespace tessaly;

TEST(SignInState, ASignInPageThatCannotBeShownEndsTheWait) {
  struct Case {
    const char* name;
    bool signedIn;
    PageLoadResult signInPage;
    SignInState state;
    const char* failure;  // what the user is told the browser said
  } cases[] = {
      {"page shown", false, {true, 200, {}}, SignInState::WaitForUser, ""},
      {"page shown, no status known", false, {true, 0, {}}, SignInState::WaitForUser, ""},
      // The engine shows the server's own 404 page and calls the load a success.
      {"404 shown as a page", false, {true, 404, {}}, SignInState::SignInUnusable, "HTTP 404"},
      {"500 reported as failed", false, {false, 500, {}}, SignInState::SignInUnusable, "HTTP 500"},
      {"no connection", false, {false, 0, QStringLiteral("net::ERR_CONNECTION_REFUSED")},
       SignInState::SignInUnusable, "net::ERR_CONNECTION_REFUSED"},
      {"failed without words", false, {false, 0, {}}, SignInState::SignInUnusable, "the page did not load"},
      {"status and engine text", false, {false, 403, QStringLiteral("Forbidden")}, SignInState::SignInUnusable,
       "HTTP 403, Forbidden"},
      {"already signed in", true, {false, 404, {}}, SignInState::SignedIn, "HTTP 404"},
  };
  // Each case checks the state and the failure text separately. The "already signed in" case shows
  // that the failure text is still built from the page result when the state is SignedIn.
  for (const Case& c : cases) {
    EXPECT_EQ(SignInStateAfter(c.signedIn, c.signInPage), c.state) << c.name;
    EXPECT_EQ(PageLoadFailure(c.signInPage), QString::fromUtf8(c.failure)) << c.name;
  }
}

TEST(SignInState, TheMessageNamesWhatToDoAndWhatTheBrowserSaid) {
  const QString base = QStringLiteral(
      "Not signed in to Pinterest: sign in in the Data Extraction Browser, then start again");
  // An empty failure adds nothing to the message. A padded one is trimmed before it goes into the
  // brackets, as the expected " HTTP 404 " becomes "HTTP 404".
  EXPECT_EQ(NotSignedInMessage(QString()), base);
  EXPECT_EQ(NotSignedInMessage(QStringLiteral(" HTTP 404 ")), base + QStringLiteral(" (the sign-in page did not load: HTTP 404)"));
}
