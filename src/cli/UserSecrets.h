#pragma once
// Where the window keeps the user's secrets, read by commands that need one: the system keychain,
// or the credentials file in the data folder when the desktop has none.
#include "core/SecretStore.h"

#include <memory>

namespace tessaly::cli {

std::unique_ptr<SecretStore> userSecrets(const QString& dataDir);

}  // namespace tessaly::cli
