// Drives the keyring layer on the test's session bus:
//   tovrel_keyring_driver IDENTIFIER DATA_FOLDER BOUND_MS read         prints found KEY | none | failed
//   tovrel_keyring_driver IDENTIFIER DATA_FOLDER BOUND_MS store KEY    prints stored | not stored
//   tovrel_keyring_driver IDENTIFIER DATA_FOLDER BOUND_MS load         loads installation.json through the
//       store, prints "loaded MS" (how long loading held the main thread), then lets the keyring
//       answer for BOUND_MS plus a second and prints the key state.
#include "Platform/SecretServiceKeychain.h"
#include "Services/Registry/InstallationStore.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Utilities/ResourceFolder.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

using namespace tovrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ResourceFolder::setShared(std::make_shared<ExecutableResourceFolder>());
    if (argc < 5) return 2;
    const std::string identifier = argv[1];
    const std::filesystem::path data = argv[2];
    const std::chrono::milliseconds bound(std::stoi(argv[3]));
    const std::string command = argv[4];
    auto keychain = std::make_unique<SecretServiceKeychain>(identifier, data, bound);
    int status = 0;
    if (command == "read") {
        keychain->read([](Keychain::ReadResult result) {
            if (result.status == Keychain::ReadStatus::found)
                std::printf("found %s\n", result.key.c_str());
            else
                std::printf("%s\n", result.status == Keychain::ReadStatus::none ? "none" : "failed");
            QCoreApplication::quit();
        });
    } else if (command == "store" && argc > 5) {
        keychain->store(argv[5], [](bool stored) {
            std::printf("%s\n", stored ? "stored" : "not stored");
            QCoreApplication::quit();
        });
    } else if (command == "load") {
        auto store = std::make_shared<InstallationStore>(data, std::move(keychain));
        const auto began = std::chrono::steady_clock::now();
        store->loadOrCreate(std::nullopt, {"linux", "12.0.0", "1.0.0", "x64"}, "Mira", std::nullopt,
                            std::chrono::system_clock::now());
        const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        std::printf("loaded %lld\n", static_cast<long long>(held.count()));
        std::fflush(stdout);
        QTimer::singleShot(bound + std::chrono::seconds(1), [store] {
            const auto state = store->keyState();
            std::printf("key %s\n", state == InstallationStore::KeyState::ready     ? "ready"
                                    : state == InstallationStore::KeyState::pending ? "pending"
                                                                                    : "unavailable");
            QCoreApplication::quit();
        });
        status = app.exec();
        return status;
    } else {
        return 2;
    }
    status = app.exec();
    std::fflush(stdout);
    return status;
}
