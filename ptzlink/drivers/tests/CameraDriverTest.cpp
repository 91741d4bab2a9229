/*
 * Checks the defaults of the driver base class and the classification of state values. A subclass
 * that overrides nothing is called through a base pointer, so each result comes from the base. The
 * state test walks a range of integers wider than the valid values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/drivers/DriverState.h"

namespace ptz {
namespace {

// Overrides nothing, so it compiles only while the base class has no pure virtual method.
class BareDriver final : public CameraDriver {};

TEST(CameraDriverTest, EveryOperationDefaultsToFailure) {
    std::unique_ptr<CameraDriver> d = std::make_unique<BareDriver>();
    EXPECT_EQ(d->Open(1), DriverState::NotOpened);
    EXPECT_EQ(d->GetState(), DriverState::NotOpened);
    EXPECT_EQ(d->GetAbility(), 0);
    // Start values that differ from zero and from each other, so that a default which writes to
    // its outputs shows up below.
    std::uint8_t on = 7;
    int pan = 1, tilt = 2;
    std::uint16_t zoom = 3;
    const std::function<bool()> ops[] = {
        [&] { return d->PowerOn(); },       [&] { return d->PowerOff(); },
        [&] { return d->PowerToggle(); },   [&] { return d->GetPowerStatus(&on); },
        [&] { return d->SpeedUp(1); },      [&] { return d->Up(); },
        [&] { return d->SpeedDown(1); },    [&] { return d->Down(); },
        [&] { return d->SpeedLeft(1); },    [&] { return d->Left(); },
        [&] { return d->SpeedRight(1); },   [&] { return d->Right(); },
        [&] { return d->StepMove(1, 1); },  [&] { return d->StepZoom(1); },
        [&] { return d->Stop(); },          [&] { return d->ZoomIn(); },
        [&] { return d->ZoomOut(); },       [&] { return d->ZoomStop(); },
        [&] { return d->Home(); },          [&] { return d->BrightUp(); },
        [&] { return d->BrightDown(); },    [&] { return d->GetPos(&pan, &tilt, &zoom); },
        [&] { return d->SetPos(1, 2, 3); }, [&] { return d->Reserved1(); },
        [&] { return d->Reserved2(); },     [&] { return d->Reserved3(); },
        [&] { return d->Reserved4(); },     [&] { return d->StartTrace(); },
        [&] { return d->StopTrace(); },
    };
    // The printed index is the operation's place in the table, counted from 0 and row by row.
    for (std::size_t i = 0; i < std::size(ops); ++i) EXPECT_FALSE(ops[i]()) << "operation " << i;
    EXPECT_EQ(on, 7);
    EXPECT_EQ(pan, 1);
    EXPECT_EQ(zoom, 3);
}

TEST(DriverStateTest, PresentAndFailureValues) {
    // Runs past both ends: -8 and -7 lie below the failures -6 to -1, and 0 and 3 are neither
    // failure nor present.
    for (int s = -8; s <= 3; ++s) {
        EXPECT_EQ(DriverState::IsPresent(s), s == 1 || s == 2) << s;
        EXPECT_EQ(DriverState::IsFailure(s), s >= -6 && s <= -1) << s;
    }
}

}  // namespace
}  // namespace ptz
