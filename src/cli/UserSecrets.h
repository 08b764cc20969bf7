#pragma once
// Where the window keeps the user's secrets, read by commands that need one: the system keychain,
// or the credentials file in the data folder when the desktop has none.
#include "core/SecretStore.h"

#include <memory>

namespace tessaly {
class Workbench;
}

namespace tessaly::cli {

std::unique_ptr<SecretStore> userSecrets(const QString& dataDir);

// Where the Keywords Everywhere key is read from, never the command line, where other users of
// the machine could read it.
inline constexpr const char* kKeApiKeyVariable = "TESSALY_KE_API_KEY";
// Lets the workbench's Keywords Everywhere runs ask for the key: the environment first, then
// where the window keeps it. Asked only when a run starts.
void giveKeApiKey(Workbench& bench);

}  // namespace tessaly::cli
