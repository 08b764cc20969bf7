#pragma once
// Without a system keychain, secrets typed into the window would be gone at the next start. The
// user is asked once per session whether to keep them in a file only the user can read instead.
#include <QString>

namespace tessaly {
class SecretStore;
class UserPort;
}  // namespace tessaly

namespace tessaly::gui {

// The question asked; %1 is the file's path.
extern const QString kSecretFileQuestion;

// What the dialogs say about where secrets are kept: empty while a keychain answers.
QString secretKeepingNotice(const SecretStore& secrets);

// Asks (unless a keychain answers, the store offers no file, the file is already in use, or the
// user said no earlier this session) and, on "Yes", starts using the file. True when secrets
// written from now on outlast the session.
bool offerSecretFile(SecretStore& secrets, UserPort& port);

}  // namespace tessaly::gui
