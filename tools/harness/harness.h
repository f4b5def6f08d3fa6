// A whole server on a simulated clock, with simulated players. The tests, the benchmarks and
// tessalune-drive all play through this. It holds no rule of the game.
#pragma once

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/files.h"
#include "tools/harness/simulated_player.h"

namespace tessalune {

struct HarnessOptions {
    /// "KEY=VALUE".
    std::vector<std::string> settings;
    /// "none" is all air in full daylight.
    std::string terrain = "none";
    std::uint64_t seed = 1;
    bool multiplayer = false;
    /// The owner of the single-player world, or the server's administrator, who holds their privileges
    /// without being granted them.
    std::string admin;
    /// If absent, a temporary one.
    std::optional<std::filesystem::path> folder;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class Harness {
public:
    /// How many of the latest lines of the log it keeps for `take_log`.
    static constexpr std::size_t kept_log_lines = 10'000;

    Harness(std::vector<PackageEntry> packages, const HarnessOptions& options, Log::Sink log);

    /// `harness->world`, `harness->content`, and so on. A restart makes a new server.
    Server& server() const { return *server_; }
    Server* operator->() const { return server_.get(); }
    template <class T>
    T& package() const {
        return server_->packages.get<T>();
    }

    /// Runs whole steps, and returns how many.
    int step(double seconds = step_seconds);
    /// Steps until the condition holds, for at most so long, and tells whether it came to hold.
    bool step_until(const std::function<bool()>& condition, double max_seconds);
    /// A clean shutdown, and the same world again. Players must join anew.
    void restart() { restart_after(0); }
    /// The same, as if the world had lain shut down so many seconds: only its wall clock shows it.
    void restart_after(std::int64_t seconds_away);
    /// The same without the shutdown, as after a kill: only what has been autosaved remains.
    void crash_and_restart();

    /// Without a position, where the game puts them. The reference is good until the next restart.
    SimulatedPlayer& join(const std::string& name, std::optional<Vec3> position = {});
    void leave(SimulatedPlayer& player);
    /// Throws Error if no such player is in the game.
    SimulatedPlayer& player(const std::string& name);

    // These load or make the land that they touch.
    Node node(Pos pos);
    NodeMeta& meta(Pos pos);
    void set_node(Pos pos, std::string_view name, int param2 = 0);
    /// Runs no handlers.
    void fill(const Area& area, std::string_view name);
    std::map<std::string, int> count(const Area& area);
    ObjectRef spawn(std::string_view name, Vec3 position, const Value& state = {});

    /// From now on the protection query refuses everyone else in the area.
    void protect(const Area& area, const std::string& owner);

    /// The active entities, or those of one name.
    std::vector<ObjectRef> entities(std::string_view name = {}) const;
    /// How many of the item lie on the ground.
    int dropped(std::string_view item) const;
    /// The output of a grid, given as rows of item names with "" for a gap.
    ItemStack craft(const std::vector<RecipeRow>& rows) const;

    /// What callbacks have thrown since the last call.
    std::vector<std::string> take_faults();
    /// The lines logged since the last call, of which it keeps the latest `kept_log_lines`. The log
    /// passes them on as well.
    std::vector<LogLine> take_log();

private:
    /// Written from any thread.
    struct RecentLog {
        std::mutex mutex;
        std::deque<LogLine> lines;
    };

    void start();

    std::shared_ptr<RecentLog> recent_log_ = std::make_shared<RecentLog>();
    std::optional<TemporaryFolder> temporary_;
    ServerOptions options_;
    std::vector<std::pair<Area, std::string>> protected_areas_;
    std::vector<std::string> faults_;
    std::list<SimulatedPlayer> players_;
    std::unique_ptr<Server> server_;
    /// Where the player who is joining is to stand.
    std::optional<Vec3> arrival_;
};

}  // namespace tessalune
