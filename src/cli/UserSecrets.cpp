#include "UserSecrets.h"

#include "core/AppSettings.h"
#include "core/FallbackSecretStore.h"
#include "core/SecretFile.h"
#include "tools/Workbench.h"

#ifdef TESSALY_HAVE_KEYCHAIN
#include "keychain/KeychainSecretStore.h"
#endif

namespace tessaly::cli {

// Wraps the keychain and the credentials file in the data folder in a FallbackSecretStore. Without
// keychain support, a MemorySecretStore marked unavailable takes the keychain's place.
std::unique_ptr<SecretStore> userSecrets(const QString& dataDir) {
#ifdef TESSALY_HAVE_KEYCHAIN
  auto keychain = std::make_unique<KeychainSecretStore>();
#else
  auto keychain = std::make_unique<MemorySecretStore>();
  keychain->setAvailable(false);
#endif
  return std::make_unique<FallbackSecretStore>(std::move(keychain), SecretFile::pathIn(dataDir));
}

void giveKeApiKey(Workbench& bench) {
  // Captures the data folder by value. Each call reads the environment again and builds a fresh
  // store, so a key set after startup is found at the next run.
  bench.ke().apiKey = [dataDir = bench.settings().DataDir] {
    const QString fromEnvironment = qEnvironmentVariable(kKeApiKeyVariable).trimmed();
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return userSecrets(dataDir)->read(kKeywordsEverywhereAccount).trimmed();
  };
}

}  // namespace tessaly::cli
