// The keychain store the window and `ke data` share.
#ifdef TESSALY_HAVE_KEYCHAIN
#include "keychain/KeychainSecretStore.h"

#include <gtest/gtest.h>

namespace {

// Headless machines have no Secret Service; the real store must then keep the value in memory
// and say it could not store it, rather than hang or write it anywhere.
TEST(KeychainSecretStoreTest, WithoutASessionBusKeepsTheSecretForTheSessionOnly) {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "a session bus is present; this would touch the user's real keychain";
  tessaly::KeychainSecretStore store(QStringLiteral("TessalyTest"));
  EXPECT_FALSE(store.available());
  EXPECT_FALSE(store.write(QStringLiteral("probe-account"), QStringLiteral("s3")));
  EXPECT_EQ(store.read(QStringLiteral("probe-account")), QStringLiteral("s3"));
  EXPECT_FALSE(store.write(QStringLiteral("probe-account"), QString()));
  EXPECT_TRUE(store.read(QStringLiteral("probe-account")).isEmpty());
}

}  // namespace
#endif
