/*
 * Keeps one write key in the Secret Service, or in a file when the session bus offers no such
 * service. read() and store() queue their work on the worker's serial queue, so the blocking D-Bus
 * and libsecret calls run there one task at a time. Each task first asks service() which of three
 * states holds, then uses the keyring, the file or neither. Answers return through post() to the
 * thread that owns `context`. The destructor cancels, shuts the queue down and then drops
 * `context`, in that order.
 */
#include "Platform/SecretServiceKeychain.h"

#include "Platform/AtomicFile.h"
#include "Platform/RegularFile.h"
#include "Utilities/Logger.h"
#include "Utilities/SerialQueue.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cerrno>
#include <libsecret/secret.h>

namespace tovrel {

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        SecretServiceKeychain::kSchemaName,
        SECRET_SCHEMA_NONE,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &value;
}

constexpr const char* kServiceName = "org.freedesktop.secrets";

// Absent sends the key to the file. Silent makes read() and store() fail instead, because a
// keyring that exists but does not answer may hold a key the file knows nothing of.
enum class Service { present, absent, silent };

} // namespace

// What runs on the worker thread; answers are posted to `context` on the main thread.
struct SecretServiceKeychain::Worker {
    std::string identifier;
    std::filesystem::path keyFile;
    std::chrono::milliseconds bound;
    // Shared by all the blocking calls below, so one cancel from the destructor releases whichever
    // is waiting.
    GCancellable* cancellable = g_cancellable_new();
    // Created with the worker, so answers arrive on the thread that constructs the keychain,
    // provided its event loop runs.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::atomic<bool> loggedFallback{false};
    SerialQueue queue; // last: joined first

    ~Worker() { g_object_unref(cancellable); }

    void post(std::function<void()> answer) {
        QMetaObject::invokeMethod(context.get(), std::move(answer), Qt::QueuedConnection);
    }

    Service service() {
        GError* error = nullptr;
        // This is GLib's shared session connection; the unref below gives back only the reference
        // taken here.
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
        if (!bus) {
            g_clear_error(&error);
            return Service::absent;
        }
        // A service that is not running but can be started counts as there. The bound applies to
        // each call by itself, so with 5 seconds the two questions and the Get below can take
        // close to 15 together.
        bool there = nameHasOwner(bus) || isActivatable(bus);
        Service result = Service::absent;
        if (there) {
            // One small call with a bound: a service that owns the name and never answers must
            // not hold the key for ever. Activation happens here too.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, kServiceName, "/org/freedesktop/secrets", "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"), nullptr,
                G_DBUS_CALL_FLAGS_NONE, int(bound.count()), cancellable, &error);
            if (reply) {
                g_variant_unref(reply);
                result = Service::present;
            } else {
                result = Service::silent;
                g_clear_error(&error);
            }
        }
        g_object_unref(bus);
        return result;
    }

    bool nameHasOwner(GDBusConnection* bus) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "NameHasOwner",
                                                      g_variant_new("(s)", kServiceName), G_VARIANT_TYPE("(b)"),
                                                      G_DBUS_CALL_FLAGS_NONE, int(bound.count()), cancellable, &error);
        // No answer counts as no owner, which leaves the decision to isActivatable().
        if (!reply) {
            g_clear_error(&error);
            return false;
        }
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned;
    }

    bool isActivatable(GDBusConnection* bus) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                                                      int(bound.count()), cancellable, &error);
        if (!reply) {
            g_clear_error(&error);
            return false;
        }
        bool found = false;
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* name = nullptr;
        // "&s" borrows each name from the reply, so names are not freed one by one and the reply
        // has to outlive the loop.
        while (g_variant_iter_next(names, "&s", &name))
            if (std::string_view(name) == kServiceName) found = true;
        g_variant_iter_free(names);
        g_variant_unref(reply);
        return found;
    }

    ReadResult lookUp() {
        GError* error = nullptr;
        // No timeout is passed, since the wait may be for the user to unlock the keyring; only the
        // cancellable ends it early.
        gchar* key = secret_password_lookup_sync(schema(), cancellable, &error, "application", identifier.c_str(),
                                                 nullptr);
        if (error) {
            g_clear_error(&error);
            return {ReadStatus::failed, {}};
        }
        // A null key without an error means that the keyring has no such item, which callers must
        // be able to tell from a failure.
        if (!key) return {ReadStatus::none, {}};
        ReadResult result{ReadStatus::found, key};
        // Unlike g_free, this also wipes the key from memory before releasing it.
        secret_password_free(key);
        return result;
    }

    bool keep(const std::string& key) {
        GError* error = nullptr;
        const std::string label = "Tovrel write key (" + identifier + ")";
        // libsecret updates an item with the same attributes, so storing again replaces the key
        // and adds no second item.
        const gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                           key.c_str(), cancellable, &error, "application",
                                                           identifier.c_str(), nullptr);
        g_clear_error(&error);
        return stored;
    }

    // The fallback file, never read through a link.
    ReadResult readFile() {
        int reason = 0;
        auto file = RegularFile::open(keyFile, RegularFile::Links::refuse, &reason);
        if (!file) return {reason == ENOENT ? ReadStatus::none : ReadStatus::failed, {}};
        // The limit includes the newline that writeFile() adds: a key of 255 bytes makes 256 and
        // is read, while a longer file gives failed, not a shortened key.
        auto text = file->readAll(256);
        if (!text) return {ReadStatus::failed, {}};
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
        // A file with nothing but line ends counts as no key.
        if (text->empty()) return {ReadStatus::none, {}};
        return {ReadStatus::found, *text};
    }

    bool writeFile(const std::string& key) { return replaceFileAtomically(keyFile, key + "\n").ok(); }

    void noteFallback() {
        // exchange() returns the old value, so only the first fallback of this object posts the
        // notice.
        if (loggedFallback.exchange(true)) return;
        post([] {
            Logger::app().notice("No Secret Service on the session bus; the write key is kept in the data folder's "
                                 "write-key file.");
        });
    }

    // A key left in the file while no keyring was there moves into the keyring.
    ReadResult moveFileKey(const std::string& key) {
        // If the keyring refuses the key, the file stays and still answers; the next read() tries
        // the move again.
        if (!keep(key)) return {ReadStatus::found, key};
        const ReadResult back = lookUp();
        // The file is the only other copy, so it goes only after the keyring has returned the very
        // same key.
        if (back.status == ReadStatus::found && back.key == key) {
            std::error_code ignored;
            std::filesystem::remove(keyFile, ignored);
        }
        return {ReadStatus::found, key};
    }

    ReadResult read() {
        switch (service()) {
        case Service::silent:
            return {ReadStatus::failed, {}};
        case Service::absent:
            noteFallback();
            return readFile();
        case Service::present:
            break;
        }
        // The file is asked before the keyring, so a key found there wins and overwrites whatever
        // the keyring held.
        const ReadResult inFile = readFile();
        if (inFile.status == ReadStatus::found) return moveFileKey(inFile.key);
        return lookUp();
    }

    bool store(const std::string& key) {
        switch (service()) {
        case Service::silent:
            return false;
        case Service::absent:
            noteFallback();
            return writeFile(key);
        case Service::present:
            break;
        }
        // On failure the older file stays untouched. After success it must go, because read()
        // prefers the file and would put the older key back.
        if (!keep(key)) return false;
        std::error_code ignored;
        std::filesystem::remove(keyFile, ignored); // an older key, now replaced
        return true;
    }
};

SecretServiceKeychain::SecretServiceKeychain(std::string bundleIdentifier, std::filesystem::path dataFolder,
                                             std::chrono::milliseconds serviceBound)
    : worker_(std::make_shared<Worker>()) {
    // These are set before any task is queued, so the worker thread reads them without a lock.
    worker_->identifier = std::move(bundleIdentifier);
    worker_->keyFile = std::move(dataFolder) / kFallbackFileName;
    worker_->bound = serviceBound;
}

SecretServiceKeychain::~SecretServiceKeychain() {
    // Whatever still waits on the bus gives up, and no answer reaches the main thread after this.
    g_cancellable_cancel(worker_->cancellable);
    // The cancel above comes first so that a task waiting on the bus returns and does not hold up
    // the shutdown.
    worker_->queue.shutdown();
    // Tasks post to `context`, so it goes after the queue; Qt discards the answers still queued
    // for a deleted object.
    worker_->context.reset();
}

void SecretServiceKeychain::read(std::function<void(ReadResult)> done) {
    // The plain pointer holds because the destructor shuts the queue down before worker_ is
    // released.
    Worker* worker = worker_.get();
    worker->queue.async([worker, done = std::move(done)] {
        ReadResult result = worker->read();
        worker->post([done, result] { done(result); });
    });
}

void SecretServiceKeychain::store(const std::string& key, std::function<void(bool)> done) {
    Worker* worker = worker_.get();
    worker->queue.async([worker, key, done = std::move(done)] {
        const bool stored = worker->store(key);
        worker->post([done, stored] { done(stored); });
    });
}

} // namespace tovrel
