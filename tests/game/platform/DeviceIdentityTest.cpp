/*
 * Checks that a machine id becomes 64 lowercase hex digits that neither show the id nor equal its
 * plain SHA-256, that blank text gives NO_DEVICE_ID, and that an override replaces the device's
 * answer until it is taken away.
 */
#include "game/platform/DeviceIdentity.h"

#include "game/platform/Sha256.h"

#include <gtest/gtest.h>

namespace {

using namespace game::platform;

TEST(DeviceIdentity, MachineIdBecomesAnApplicationSpecificHash) {
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    const std::string id = DeviceIdentifierFromMachineId(machineId + "\n");

    EXPECT_EQ(id.size(), 64u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id.find(machineId), std::string::npos) << "the raw machine id must not show";
    EXPECT_NE(id, Sha256::HexDigest(machineId)) << "a plain hash would match other programs'";
    EXPECT_EQ(id, DeviceIdentifierFromMachineId("  " + machineId + " \r\n")) << "blanks ignored";
    // Only the last digit differs, e instead of f, and the identifier still has to change.
    EXPECT_NE(id, DeviceIdentifierFromMachineId("0123456789abcdef0123456789abcdee"));
}

TEST(DeviceIdentity, NoMachineIdMeansNone) {
    for (const char* text : {"", "\n", "  \t\r\n"}) {
        EXPECT_EQ(DeviceIdentifierFromMachineId(text), NO_DEVICE_ID) << "'" << text << "'";
    }
}

TEST(DeviceIdentity, OverrideReplacesAndRestoresTheDeviceAnswer) {
    // Read first because the answer depends on the machine running the test and may be
    // NO_DEVICE_ID.
    const std::string real = DeviceUniqueIdentifier();
    const std::string fake = "n/a";
    OverrideDeviceUniqueIdentifier(&fake);
    EXPECT_EQ(DeviceUniqueIdentifier(), "n/a");
    // Null takes the override away; otherwise "n/a" would reach later tests in this process.
    OverrideDeviceUniqueIdentifier(nullptr);
    EXPECT_EQ(DeviceUniqueIdentifier(), real);
    EXPECT_TRUE(real == NO_DEVICE_ID || real.size() == 64u) << real;
}

} // namespace
