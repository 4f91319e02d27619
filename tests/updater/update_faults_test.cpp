// The update with a failure at each step of its file writes in turn (the
// opens, writes and closes of every copy and each rename): afterwards the
// installed game folder is byte for byte what it was.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "host/backend/headless.h"
#include "host/win32/crt_write_faults.h"
#include "host/win32/user.h"
#include "tests/updater/updater_fixture.h"
#include "updater/installer.h"
#include "updater/update_data.h"

namespace {

class UpdateFaultsTest : public UpdaterFixture {
protected:
    // Every file of the game folder by name, with its bytes.
    std::map<std::string, std::string> gameFolder() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(gamePath()))
            files[entry.path().filename().string()] = root.read("game/" + entry.path().filename().string());
        return files;
    }
    void restoreGameFolder(const std::map<std::string, std::string>& files) const
    {
        std::filesystem::remove_all(gamePath());
        std::filesystem::create_directories(gamePath());
        for (const auto& [name, bytes] : files)
            root.write("game/" + name, bytes);
    }
};

TEST_F(UpdateFaultsTest, AFailureAtAnyCopyOrRenameLeavesTheGameAsItWas)
{
    install();
    root.write("package/VORLINDE/grd.pac", "new grd");
    root.write("package/VORLINDE/srp_2.pac", "new srp, longer than the old one");
    root.write("package/VORLINDE/se_2.pac", "new se");
    root.write("game/grd.pac", "old grd");
    root.write("game/srp_2.pac", "old srp");
    root.write("game/other.pac", "not in the package");
    const std::map<std::string, std::string> before = gameFolder();

    int step = 0;
    for (;; ++step) {
        restoreGameFolder(before);
        Installer installer;
        installer.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand, updaterTitle,
            updaterShortName);
        hostHeadlessQueueBoxAnswer(IDOK);  // the failure, or at last the completion
        hostCrtFailWriteStep(step);
        const int updated = installer.applyUpdate();
        const int steps = hostCrtWriteSteps();
        hostCrtWriteFaultsReset();
        if (step >= steps) {
            EXPECT_EQ(updated, 1);
            EXPECT_EQ(root.read("game/se_2.pac"), "new se");
            break;
        }
        EXPECT_EQ(updated, 0) << "step " << step;
        EXPECT_EQ(gameFolder(), before) << "step " << step << " of " << steps << " failed";
    }
    EXPECT_GE(step, 12) << "three copies of open, write and close, and three renames";
}

} // namespace
