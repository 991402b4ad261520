/*
 * Keeps a tree of keys and values in one text file, shared by the process through a single
 * Registry guarded by m_mutex. Reads go through refresh, which reloads the file when its stat
 * stamp changes, or, while the file is recent enough to be racy, when its bytes cannot be
 * confirmed. The parsed tree and any damage live in m_cache. Writes take an exclusive flock on a
 * lock file beside the target, reload under it and run the edit. They then replace the file
 * through a synced temporary and a rename. Errors are reported per thread.
 */
#include "platform/registry/registry.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::reg {
namespace {

// Per-thread state: the last operation's message, the first write failure since clearWriteFailure,
// and whether this thread is running an edit inside writeFile.
thread_local std::string t_error;
thread_local std::string t_writeFailure;
thread_local bool t_inTransaction = false;

// Builds messages such as "cannot lock f: " followed by the system's text for err.
std::string systemError(const std::string& what, const std::string& file, int err)
{
    return what + " " + file + ": " + std::strerror(err);
}

// Closes a descriptor on every exit path.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// A file stamp younger than this may not show a change made within the same clock tick.
constexpr long long kRacyNs = 2000000000LL;

long long nanoseconds(const timespec& ts) { return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec; }

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    // write may store fewer bytes than asked, so the loop resumes at the first unwritten byte;
    // EINTR retries, and any other failure stops the loop.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string defaultPath()
{
    // A nonempty environment override wins. XDG_CONFIG_HOME counts only when it is absolute, and
    // without HOME the home folder comes from the password database.
    if (const char* v = std::getenv("TARSELSA_REGISTRY"); v && *v)
        return v;
    std::string config;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') {
        config = x;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); h && *h) {
            home = h;
        } else {
            passwd pw{};
            passwd* found = nullptr;
            char buf[4096];
            if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
                home = found->pw_dir;
        }
        config = home + "/.config";
    }
    return config + "/TarselSA/registry.txt";
}

std::atomic<std::size_t> g_nameLimitOverride{0};

// The longest name, in bytes, a file in `folder` may have: the folder's file system's own limit
// (an encrypted home folder has a shorter one than 255), or 255 where it does not say.
std::size_t nameLimit(const std::filesystem::path& folder)
{
    if (const std::size_t forced = g_nameLimitOverride.load())
        return forced;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

// The name of a file beside `name` in its folder: `prefix`, `name` and `suffix`, with `name` cut
// (never inside a character) where the whole would pass `limit` bytes.
std::string besideName(const std::string& prefix, std::string name, const std::string& suffix, std::size_t limit)
{
    const std::size_t fixed = prefix.size() + suffix.size();
    // Example: prefix ".", suffix ".XXXXXX" and limit 255 leave room for 247 bytes of name. When
    // the prefix and suffix alone fill the limit, room is 1.
    const std::size_t room = limit > fixed ? limit - fixed : 1;
    if (name.size() > room) {
        std::size_t cut = room;
        // A cut that lands on a UTF-8 continuation byte moves back to that character's lead byte,
        // which is dropped along with the rest.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return prefix + name + suffix;
}

// "<name>.lock"; for a name too long for that, its start, a hash of the whole name and ".lock",
// so that two long names that start alike have locks of their own.
std::string lockName(const std::string& name, std::size_t limit)
{
    // Example: with limit 255, a 250-byte name gets name.lock (255 bytes). A 251-byte name gets
    // its first 241 bytes, a dot, eight hex digits and ".lock".
    if (name.size() + 5 <= limit)
        return name + ".lock";
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.lock", static_cast<unsigned>(hash));
    return besideName("", name, suffix, limit);
}

// The file a path leads to through its symbolic links, a dangling link's target included. A loop
// or a chain too long gives a link back; reading it fails, so nothing is ever written there.
std::filesystem::path followLinks(std::filesystem::path file)
{
    // At most 40 links are followed; a relative target is resolved against the folder of the link
    // that names it.
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
            return file;
        std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec)
            return file;
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    return file;
}

}  // namespace

Registry::Stamp Registry::Stamp::of(const struct ::stat& st)
{
    // Device and inode catch a file replaced by rename; size and both times catch one edited in
    // place.
    return {true, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

Registry& Registry::instance()
{
    static Registry registry;
    return registry;
}

std::string Registry::lastError() const { return t_error; }

std::string Registry::writeFailure() const { return t_writeFailure; }

void Registry::clearWriteFailure() { t_writeFailure.clear(); }

const std::string& Registry::filePath()
{
    if (m_path.empty())
        m_path = defaultPath();
    return m_path;
}

std::string Registry::path()
{
    std::lock_guard lock(m_mutex);
    return filePath();
}

std::optional<Damage> Registry::damage()
{
    std::lock_guard lock(m_mutex);
    refresh();
    return m_cache.damage;
}

// Forgets the path, the cache and the last reported damage, so the next call reads the environment
// again and reloads the file.
void Registry::reset()
{
    std::lock_guard lock(m_mutex);
    m_path.clear();
    m_cacheValid = false;
    m_cache = Loaded{};
    m_reported.clear();
}

Registry::Loaded Registry::load(const std::string& file)
{
    Loaded loaded;
    // The helpers fill loaded.damage; unreadable reads errno first so that later calls cannot
    // change it.
    const auto damaged = [&](Damage::Kind kind, std::string message, int err = 0) {
        loaded.damage = Damage{kind, file, err, {}, std::move(message)};
    };
    const auto unreadable = [&](const char* what) {
        const int err = errno;
        damaged(Damage::Kind::Unreadable, systemError(what, file, err), err);
    };
    const auto notAFile = [&] {
        damaged(Damage::Kind::NotRegularFile, "the registry file " + file + " is not a regular file");
    };
    // A pipe, a device or a folder is not even opened: opening a serial port may reset what is on it.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        notAFile();
        return loaded;
    }
    Fd fd(openForReading(file));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            loaded.racy = false;  // a missing file is an empty registry
        else
            unreadable("cannot open the registry file");
        return loaded;
    }
    if (::fstat(fd.get(), &st) != 0) {
        unreadable("cannot read the registry file");
        return loaded;
    }
    if (!S_ISREG(st.st_mode)) {  // replaced since the check above
        notAFile();
        return loaded;
    }
    std::string text;
    if (!readText(fd.get(), &text)) {
        unreadable("cannot read the registry file");
        return loaded;
    }
    // Example: a file modified 1.5 s before this read is racy; one modified 3 s before is not.
    loaded.stamp = Stamp::of(st);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    loaded.racy = nanoseconds(now) - loaded.stamp.mtimeNs < kRacyNs;

    ParseError problem;
    // A file that fails to parse leaves the tree empty and text unset, and keeps the parse details
    // in damage.
    if (auto tree = Tree::parse(text, &problem)) {
        loaded.tree = std::move(*tree);
        loaded.text = std::move(text);
    } else {
        damaged(Damage::Kind::BadText,
                "damaged registry file " + file + ", " + problem.text()
                    + " (the registry reads as empty and refuses changes until the file is repaired)");
        loaded.damage->parse = std::move(problem);
    }
    return loaded;
}

int Registry::openForReading(const std::string& file)
{
    // Without O_NONBLOCK a named pipe would wait for a writer and a terminal for its line; a
    // regular file reads alike with it.
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool Registry::readText(int fd, std::string* text)
{
    text->clear();
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        text->append(buf, static_cast<std::size_t>(n));
    }
}

void Registry::reportDamage(const Loaded& loaded)
{
    // The same damage message is printed once however often the file is reloaded; a different
    // message, or the same one after reset, prints again.
    if (!loaded.damage || loaded.damage->message == m_reported)
        return;
    m_reported = loaded.damage->message;
    std::fprintf(stderr, "TarselSA: %s\n", escapeControls(m_reported).c_str());
    std::fflush(stderr);
}

void Registry::refresh()
{
    const std::string& file = filePath();
    // A cold cache, a changed stamp, or a racy stamp whose bytes cannot be confirmed leads to a
    // full load.
    if (m_cacheValid) {
        struct stat st {};
        Stamp now;
        // A missing file leaves now as a default stamp, just as load leaves it for a missing file;
        // any other stat failure forces a reload.
        if (::stat(file.c_str(), &st) == 0)
            now = Stamp::of(st);
        else if (errno != ENOENT)
            now.size = -1;  // unreadable: never equal to a cached state
        if (now == m_cache.stamp) {
            // A damaged file that is still racy is reloaded on every call, because no text was
            // kept to compare.
            if (!m_cache.racy)
                return;
            // Changed recently: the stamp alone proves nothing; the same bytes do.
            if (!m_cache.damage && now.exists && stillTheSameText(file))
                return;
        }
    }
    m_cache = load(file);
    m_cacheValid = true;
    reportDamage(m_cache);
}

bool Registry::stillTheSameText(const std::string& file)
{
    Fd fd(openForReading(file));
    struct stat st {};
    std::string text;
    // The bytes count only if the open descriptor still shows the cached stamp, so a file swapped
    // in between is not taken for the cached one.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !(Stamp::of(st) == m_cache.stamp) ||
        !readText(fd.get(), &text) || text != m_cache.text)
        return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Once the stamp has aged past kRacyNs the cache stops being racy, and later calls trust the
    // stamp alone.
    m_cache.racy = nanoseconds(now) - m_cache.stamp.mtimeNs < kRacyNs;
    return true;
}

template<class R>
R Registry::read(const std::function<R(const Tree&)>& op)
{
    // Refused before m_mutex is taken, because writeFile runs its edit callback with that mutex
    // held.
    if (t_inTransaction) {
        t_error = "the registry cannot be used inside its own transaction";
        return R{};
    }
    try {
        std::lock_guard lock(m_mutex);
        refresh();
        R result = op(m_cache.tree);
        // A read of a damaged file reports the damage even though op ran on an empty tree.
        t_error = m_cache.damage ? m_cache.damage->message : m_cache.tree.lastError();
        return result;
    } catch (const std::exception& e) {
        t_error = std::string("registry read failed: ") + e.what();
        return R{};
    }
}

bool Registry::write(const std::function<bool(Tree&)>& edit, bool userTransaction)
{
    const bool written = writeFile(edit, userTransaction);
    // Only the first failure is kept until clearWriteFailure, so a later success or failure does
    // not hide it.
    if (!written && t_writeFailure.empty())
        t_writeFailure = t_error;
    return written;
}

bool Registry::writeFile(const std::function<bool(Tree&)>& edit, bool userTransaction)
{
    if (t_inTransaction) {
        t_error = "the registry cannot be used inside its own transaction";
        return false;
    }
    try {
        std::lock_guard lock(m_mutex);
        const std::string file = filePath();
        // A link stays a link: the file it leads to is the one replaced.
        const std::filesystem::path target = followLinks(file);
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        std::error_code ec;
        // Failure here is not checked; a missing folder shows up later as a failed lock or
        // temporary file.
        std::filesystem::create_directories(folder, ec);
        const std::size_t limit = nameLimit(folder);
        const std::string lockFile = (folder / lockName(target.filename().string(), limit)).string();

        // A damaged file is what the user has to repair: it is named before a lock that fails.
        const auto refuseIfDamaged = [&](Loaded& loaded) {
            m_cache = loaded;
            m_cacheValid = true;
            if (!loaded.damage)
                return false;
            reportDamage(loaded);
            t_error = loaded.damage->message;
            return true;
        };
        const auto lockFailed = [&](const char* what) {
            const int err = errno;
            // A damaged file is reported in place of the lock failure, with errno saved first.
            if (Loaded loaded = load(file); refuseIfDamaged(loaded))
                return false;
            t_error = systemError(what, lockFile, err);
            return false;
        };
        // A name the folder cannot hold: refused before a lock file is made for it.
        if (target.filename().string().size() > limit) {
            if (Loaded loaded = load(file); refuseIfDamaged(loaded))
                return false;
            t_error = systemError("cannot write the registry file", file, ENAMETOOLONG);
            return false;
        }
        // This code never removes the lock file. flock on it orders writers across processes, and
        // closing lockFd on return releases the lock.
        Fd lockFd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (lockFd.get() < 0)
            return lockFailed("cannot open the lock file");
        while (::flock(lockFd.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                return lockFailed("cannot lock");
        }

        // The file is reloaded under the lock because another process may have written it since
        // the cache was filled.
        Loaded current = load(file);
        if (refuseIfDamaged(current))
            return false;
        // before is the tree's own rendering, not the file's bytes, so an edit that changes
        // nothing compares equal even if the file was laid out differently.
        const std::string before = current.tree.toText();

        bool accepted = false;
        current.tree.succeed();
        // While this is set, registry calls that edit makes on this thread are refused; every exit
        // path below clears it.
        t_inTransaction = true;
        try {
            accepted = edit(current.tree);
        } catch (const std::exception& e) {
            t_inTransaction = false;
            t_error = std::string("registry edit failed: ") + e.what();
            return false;
        } catch (...) {
            t_inTransaction = false;
            t_error = "registry edit failed";
            return false;
        }
        t_inTransaction = false;
        if (!accepted) {
            // The tree's own message wins; otherwise the wording depends on whether the edit came
            // through transaction.
            t_error = !current.tree.lastError().empty() ? current.tree.lastError()
                      : userTransaction                 ? std::string("the registry transaction was cancelled")
                                                        : std::string("the registry change was refused");
            return false;
        }

        const std::string after = current.tree.toText();
        // When nothing changed, the file is left untouched and no temporary is made.
        if (after == before) {
            t_error.clear();
            return true;
        }

        // A hidden sibling such as ".registry.txt.XXXXXX", cut to fit the name limit; mkostemp
        // replaces the X's with a unique suffix.
        std::string temp = (folder / besideName(".", target.filename().string(), ".XXXXXX", limit)).string();
        Fd tempFd(::mkostemp(temp.data(), O_CLOEXEC));
        if (tempFd.get() < 0) {
            t_error = systemError("cannot create a temporary file in", folder.string(), errno);
            return false;
        }
        const auto discard = [&](const std::string& what, const std::string& subject) {
            const int err = errno;
            tempFd.close();
            ::unlink(temp.c_str());
            t_error = systemError(what, subject, err) + "; the registry file is unchanged";
            return false;
        };
        if (!writeAll(tempFd.get(), after))
            return discard("cannot write", temp);
        // The data is synced before the rename so the new name never points at unwritten bytes;
        // the old file stays whole until rename replaces it.
        if (::fsync(tempFd.get()) != 0)
            return discard("cannot sync", temp);
        tempFd.close();
        if (::rename(temp.c_str(), target.c_str()) != 0)
            return discard("cannot replace", target.string());
        // Syncing the folder makes the rename itself durable; a failure here is ignored because
        // the new file is already in place.
        if (Fd dirFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dirFd.get() >= 0)
            ::fsync(dirFd.get());

        struct stat st {};
        if (::stat(file.c_str(), &st) == 0) {
            current.stamp = Stamp::of(st);
            // Marked racy because the file was just written, so the next read checks the bytes
            // against after instead of trusting the stamp.
            current.racy = true;
            current.text = after;
            m_cache = std::move(current);
        } else {
            m_cacheValid = false;
        }
        t_error.clear();
        return true;
    } catch (const std::exception& e) {
        t_inTransaction = false;
        t_error = std::string("registry write failed: ") + e.what();
        return false;
    }
}

std::size_t setNameLimitForTests(std::size_t bytes)
{
    // Returns the previous override so a test can put it back; 0 restores the file system's own
    // limit.
    return g_nameLimitOverride.exchange(bytes);
}

bool Registry::transaction(const std::function<bool(Tree&)>& edit)
{
    if (!edit) {
        t_error = "no edit given";
        return false;
    }
    return write(edit, true);
}

std::optional<std::string> Registry::getString(Hive hive, std::string_view key, std::string_view name)
{
    return read<std::optional<std::string>>([&](const Tree& t) { return t.getString(hive, key, name); });
}

std::optional<std::uint32_t> Registry::getNumber(Hive hive, std::string_view key, std::string_view name)
{
    return read<std::optional<std::uint32_t>>([&](const Tree& t) { return t.getNumber(hive, key, name); });
}

bool Registry::keyExists(Hive hive, std::string_view key)
{
    return read<bool>([&](const Tree& t) { return t.keyExists(hive, key); });
}

std::optional<std::vector<std::string>> Registry::subKeys(Hive hive, std::string_view key)
{
    return read<std::optional<std::vector<std::string>>>([&](const Tree& t) { return t.subKeys(hive, key); });
}

std::optional<std::vector<std::string>> Registry::valueNames(Hive hive, std::string_view key)
{
    return read<std::optional<std::vector<std::string>>>([&](const Tree& t) { return t.valueNames(hive, key); });
}

bool Registry::setString(Hive hive, std::string_view key, std::string_view name, std::string_view value)
{
    // Each setter is a write with one edit, so a refusal from the tree reads as refused unless the
    // tree gives its own message.
    return write([&](Tree& t) { return t.setString(hive, key, name, value); }, false);
}

bool Registry::setNumber(Hive hive, std::string_view key, std::string_view name, std::uint32_t value)
{
    return write([&](Tree& t) { return t.setNumber(hive, key, name, value); }, false);
}

bool Registry::deleteValue(Hive hive, std::string_view key, std::string_view name)
{
    return write([&](Tree& t) { return t.deleteValue(hive, key, name); }, false);
}

bool Registry::deleteKey(Hive hive, std::string_view key)
{
    return write([&](Tree& t) { return t.deleteKey(hive, key); }, false);
}

bool Registry::createKey(Hive hive, std::string_view key)
{
    return write([&](Tree& t) { return t.createKey(hive, key); }, false);
}

}  // namespace platform::reg
