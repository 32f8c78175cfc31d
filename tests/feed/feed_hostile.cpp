// Hostile clients against the real program's live feed, one attack after the other, while a
// well-behaved client keeps asking for /state.json and the program keeps its game in the state file.
//
//   feed_hostile --port P --pid PID --state FILE --stderr FILE [--seconds S] [--pipeline-seconds S]
//                [--answer-within MS] ATTACK...
//
// ATTACK is one of: pipeline, halfopen, streams, flood, trickle, websocket, http10. The program runs
// with its clock running, listens on 127.0.0.1:P and writes its standard error to FILE (with
// --control for trickle, which asks for the control page too). The attackers come from 127.0.0.3
// (one address) or from many addresses of 127.0.0.0/8 (the flood, the trickle); the well-behaved
// clients from 127.0.0.2 and 127.0.0.4. Prints one line of figures per attack and ends with 1 if any
// check failed.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

struct Options {
    int port = 0;
    int pid = 0;
    std::string stateFile;
    std::string stderrFile;
    int seconds = 12;         ///< how long halfopen, streams and flood last
    int pipelineSeconds = 30; ///< how long the pipeliner lasts
    int answerWithinMs = 1000;
    std::vector<std::string> attacks;
};

const char* const WellBehaved = "127.0.0.2";
const char* const Attacker = "127.0.0.3";
const char* const Operator = "127.0.0.4"; ///< the control page's device

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A TCP socket from address `from` to 127.0.0.1:port, connecting without blocking; -1 when the
// system gives no socket.
int connectFrom(const std::string& from, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Waits for `events` on one socket until the deadline; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<Ms>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int n = ::poll(&p, 1, int(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

bool sendAll(int fd, const std::string& data, Clock::time_point deadline) {
    size_t done = 0;
    while (done < data.size()) {
        if (!waitFor(fd, POLLOUT, deadline)) return false;
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) done += size_t(n);
    }
    return true;
}

// One response parsed off the front of `data`: its status and its length in bytes (head and body);
// nullopt while it is incomplete. A response without a length runs to the end of the data.
struct Response {
    int status = 0;
    std::string head;
    size_t length = 0;
};

std::optional<Response> parseResponse(const std::string& data, bool closed) {
    const size_t end = data.find("\r\n\r\n");
    if (end == std::string::npos || data.compare(0, 5, "HTTP/") != 0) return std::nullopt;
    Response r;
    r.head = data.substr(0, end);
    r.status = std::atoi(data.c_str() + data.find(' ') + 1);
    std::string lower = r.head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("\ncontent-length:");
    if (at == std::string::npos) {
        if (!closed) return std::nullopt;
        r.length = data.size();
        return r;
    }
    r.length = end + 4 + std::strtoull(lower.c_str() + at + 16, nullptr, 10);
    if (data.size() < r.length) return std::nullopt;
    return r;
}

// Reads what comes on `fd` into `data` until `enough` says so, the peer closes (closed = true) or
// the deadline passes.
void readUntil(int fd, std::string& data, bool& closed, Clock::time_point deadline,
               const std::function<bool()>& enough) {
    char buffer[16384];
    closed = false;
    while (!enough()) {
        if (!waitFor(fd, POLLIN, deadline)) return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            closed = true;
            return;
        }
        if (n > 0) data.append(buffer, size_t(n));
    }
}

std::string request(const std::string& path, const std::string& extra = {}) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// One GET from `from`; the status, or 0 when no complete answer came before the deadline.
int fetch(const std::string& from, int port, const std::string& path, Ms limit) {
    const auto deadline = Clock::now() + limit;
    const int fd = connectFrom(from, port);
    if (fd < 0) return 0;
    std::string data;
    bool closed = false;
    std::optional<Response> r;
    if (sendAll(fd, request(path, "Connection: close\r\n"), deadline))
        readUntil(fd, data, closed, deadline, [&] { return (r = parseResponse(data, false)).has_value(); });
    if (!r && closed) r = parseResponse(data, true);
    ::close(fd);
    return r ? r->status : 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

long statusField(int pid, const char* name) { // a "kB" or count field of /proc/PID/status
    std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + std::strlen(name));
    return -1;
}

long openFiles(int pid) {
    std::error_code error;
    long n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++n;
    return n;
}

long openFilesLimit(int pid) {
    std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/limits"));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Max open files", 0) == 0) return std::atol(line.c_str() + 26);
    return -1;
}

// Watches the program while an attack runs: a well-behaved client asks for /state.json five times
// a second, the state file is read ten times a second, and the program's memory and files are noted.
class Watch {
public:
    /// Counts as late an answer to /state.json that takes longer than `withinMs`.
    Watch(const Options& o, int withinMs) : m_o(o), m_withinMs(withinMs) {
        m_rssStartKb = statusField(o.pid, "VmRSS:");
        m_lastState = readFile(o.stateFile);
        m_lastChange = Clock::now();
        m_probes = std::thread([this] { probeLoop(); });
        m_files = std::thread([this] { fileLoop(); });
    }
    ~Watch() { stop(); }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_probes.joinable()) m_probes.join();
        if (m_files.joinable()) m_files.join();
    }

    int probes = 0, late = 0, failed = 0;
    double slowestMs = 0;
    double longestStateGapMs = 0;
    long rssStartKb() const { return m_rssStartKb; }
    long rssMaxKb = 0;
    long filesMax = 0;

private:
    // Paces a loop; false once stopping.
    bool pause(Ms interval) {
        std::unique_lock lock(m_mutex);
        return !m_wake.wait_for(lock, interval, [this] { return m_stop; });
    }

    void probeLoop() {
        do {
            const auto t0 = Clock::now();
            const int status = fetch(WellBehaved, m_o.port, "/state.json", Ms(10'000));
            const double ms = msSince(t0);
            std::lock_guard lock(m_mutex);
            ++probes;
            slowestMs = std::max(slowestMs, ms);
            if (status != 200)
                ++failed;
            else if (ms > m_withinMs)
                ++late;
        } while (pause(Ms(200)));
    }

    void fileLoop() {
        do {
            const std::string now = readFile(m_o.stateFile);
            std::lock_guard lock(m_mutex);
            if (!now.empty() && now != m_lastState) {
                longestStateGapMs = std::max(longestStateGapMs, msSince(m_lastChange));
                m_lastState = now;
                m_lastChange = Clock::now();
            }
            rssMaxKb = std::max(rssMaxKb, statusField(m_o.pid, "VmRSS:"));
            filesMax = std::max(filesMax, openFiles(m_o.pid));
        } while (pause(Ms(100)));
        longestStateGapMs = std::max(longestStateGapMs, msSince(m_lastChange));
    }

    const Options& m_o;
    const int m_withinMs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    long m_rssStartKb = 0;
    std::string m_lastState;
    Clock::time_point m_lastChange;
    std::thread m_probes, m_files;
};

// The result of one attack: its figures and whether its checks held.
struct Outcome {
    std::ostringstream figures;
    std::vector<std::string> failures;
    void check(bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    }
};

// Many attacking sockets that send a greeting and never read; each is opened again a while after
// the server has closed it.
class Crowd {
public:
    /// With `trickle`, each member sends one more byte of its request that often, and never ends it.
    Crowd(const Options& o, std::function<std::string(size_t)> from, std::string greeting, Ms reopen,
          std::optional<Ms> trickle = std::nullopt)
        : m_o(o), m_from(std::move(from)), m_greeting(std::move(greeting)), m_reopen(reopen),
          m_trickle(trickle) {}
    ~Crowd() {
        for (Member& m : m_members)
            if (m.fd >= 0) ::close(m.fd);
    }

    /// Runs `count` members for `duration`; `each` is called between rounds.
    void run(size_t count, Clock::duration duration, const std::function<void()>& each = {}) {
        m_members.resize(count);
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            std::vector<pollfd> polls;
            std::vector<size_t> index;
            for (size_t i = 0; i < m_members.size(); ++i) {
                Member& m = m_members[i];
                if (m.fd < 0 && now >= m.again) {
                    m.fd = connectFrom(m_from(i), m_o.port);
                    m.sent = false;
                    m.opened = now;
                    if (m.fd < 0) m.again = now + Ms(500);
                }
                if (m.fd < 0) continue;
                polls.push_back({m.fd, short(m.sent ? POLLRDHUP : POLLOUT | POLLRDHUP), 0});
                index.push_back(i);
            }
            ::poll(polls.data(), polls.size(), 50);
            for (size_t k = 0; k < polls.size(); ++k) {
                Member& m = m_members[index[k]];
                const short got = polls[k].revents;
                if (got & (POLLERR | POLLHUP | POLLRDHUP)) {
                    // Closed or refused by the server; whatever it sent before stays unread.
                    longestHeldMs = std::max(longestHeldMs, msSince(m.opened));
                    ::close(m.fd);
                    m.fd = -1;
                    m.again = Clock::now() + m_reopen;
                    ++closedByServer;
                } else if (!m.sent && (got & POLLOUT)) {
                    ::send(m.fd, m_greeting.data(), m_greeting.size(), MSG_NOSIGNAL);
                    m.sent = true;
                    if (m_trickle) m.nextByte = Clock::now() + *m_trickle;
                    ++connected;
                } else if (m.sent && m_trickle && Clock::now() >= m.nextByte) {
                    // One more character of a header that never ends.
                    ::send(m.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                    m.nextByte = Clock::now() + *m_trickle;
                }
            }
            if (each) each();
        }
        for (const Member& m : m_members)
            if (m.fd >= 0) longestHeldMs = std::max(longestHeldMs, msSince(m.opened));
    }

    long connected = 0;       ///< connections that got as far as sending their greeting
    long closedByServer = 0;  ///< connections the server closed or refused
    double longestHeldMs = 0; ///< the longest a connection stayed open, to its close or the end

    size_t open() const {
        return size_t(
            std::count_if(m_members.begin(), m_members.end(), [](const Member& m) { return m.fd >= 0; }));
    }

private:
    struct Member {
        int fd = -1;
        bool sent = false;
        Clock::time_point again{};
        Clock::time_point opened{};
        Clock::time_point nextByte{};
    };
    const Options& m_o;
    std::function<std::string(size_t)> m_from;
    std::string m_greeting;
    Ms m_reopen;
    std::optional<Ms> m_trickle;
    std::vector<Member> m_members;
};

// A stream from the well-behaved address: how long its first event took, or -1 when it did not come
// within the limit.
double streamAnswers(const Options& o) {
    const auto start = Clock::now();
    const auto deadline = start + Ms(o.answerWithinMs);
    const int fd = connectFrom(WellBehaved, o.port);
    if (fd < 0) return false;
    std::string data;
    bool closed = false;
    if (sendAll(fd, request("/events"), deadline))
        readUntil(fd, data, closed, deadline, [&] { return data.find("\ndata: {") != std::string::npos; });
    ::close(fd);
    return data.find("\ndata: {") != std::string::npos ? msSince(start) : -1;
}

void pipeline(const Options& o, Outcome& out) {
    // Four connections of one address that each send eight requests for the page every 10 ms, as long
    // as the socket takes them, and never read an answer; one closed by the server is opened again.
    std::string burst;
    for (int i = 0; i < 8; ++i)
        burst += request("/overlay.html");
    std::vector<int> fds(4, -1);
    long long sent = 0;
    long reopened = -4;
    const auto end = Clock::now() + std::chrono::seconds(o.pipelineSeconds);
    for (auto next = Clock::now(); Clock::now() < end; next += Ms(10)) {
        for (int& fd : fds) {
            if (fd < 0) {
                fd = connectFrom(Attacker, o.port);
                ++reopened;
                continue;
            }
            pollfd p{fd, POLLOUT | POLLRDHUP, 0};
            ::poll(&p, 1, 0);
            const ssize_t n =
                (p.revents & POLLOUT) ? ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL) : 0;
            if (n > 0) sent += n;
            if ((p.revents & (POLLERR | POLLHUP | POLLRDHUP)) || (n < 0 && errno != EAGAIN)) {
                ::close(fd);
                fd = -1;
            }
        }
        std::this_thread::sleep_until(next); // the attack's pace
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    out.figures << "sent " << sent / 1024 << " kB, " << reopened << " reopened; ";
}

void halfOpen(const Options& o, Outcome& out) {
    Crowd crowd(
        o, [](size_t) { return std::string(Attacker); }, "GET /state.json HTTP/1.1\r\nHost: x\r\n", Ms(1000));
    crowd.run(1000, std::chrono::seconds(o.seconds));
    out.figures << "attacker connections " << crowd.connected << ", closed by the server "
                << crowd.closedByServer << ", open at the end " << crowd.open() << "; ";
}

void streams(const Options& o, Outcome& out) {
    int asked = 0, answered = 0;
    double slowest = 0;
    auto next = Clock::now();
    Crowd crowd(
        o, [](size_t) { return std::string(Attacker); }, request("/events"), Ms(1000));
    crowd.run(300, std::chrono::seconds(o.seconds), [&] {
        if (Clock::now() < next) return;
        ++asked;
        const double ms = streamAnswers(o);
        answered += ms >= 0;
        slowest = std::max(slowest, ms);
        next = Clock::now() + Ms(1000);
    });
    out.figures << "attacker streams " << crowd.connected << ", closed by the server " << crowd.closedByServer
                << ", longest held " << int(crowd.longestHeldMs / 1000) << " s; other address's streams "
                << answered << "/" << asked << ", slowest " << int(slowest) << " ms; ";
    out.check(asked > 0 && answered == asked, "another address did not get its stream at once");
}

void flood(const Options& o, Outcome& out) {
    {
        // 3,000 connections from 1,000 addresses, kept open and opened again as soon as they close.
        Crowd crowd(
            o,
            [](size_t i) {
                const size_t a = i % 1000;
                return "127.0.1" + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
            },
            "GET /state.json HTTP/1.1\r\n", Ms(0));
        crowd.run(3000, std::chrono::seconds(o.seconds));
        out.figures << "flood connections " << crowd.connected << ", closed by the server "
                    << crowd.closedByServer << "; ";
    }
    // Once the flood has gone, the feed serves again: at the latest when what the flood left behind
    // has timed out.
    const auto gone = Clock::now();
    bool served = false;
    while (!served && Clock::now() < gone + Ms(30'000))
        served = fetch(WellBehaved, o.port, "/state.json", Ms(1000)) == 200;
    out.figures << "served again " << (served ? int(msSince(gone)) : -1) << " ms after; ";
    out.check(served, "the feed did not serve again after the flood");
}

void trickle(const Options& o, Outcome& out) {
    // 256 connections from 32 addresses, 8 each (as many as one address may hold), each sending its
    // request a byte a second and never ending it; one closed is opened again at once. Meanwhile the
    // operator's device asks for the control page twice a second.
    int asked = 0, answered = 0;
    double slowest = 0;
    auto next = Clock::now();
    Crowd crowd(
        o, [](size_t i) { return "127.0.2." + std::to_string(i % 32 + 1); }, "GET /state.json HTTP/1.1\r\n",
        Ms(0), Ms(1000));
    crowd.run(256, std::chrono::seconds(o.seconds), [&] {
        if (Clock::now() < next) return;
        ++asked;
        const auto t0 = Clock::now();
        const bool ok = fetch(Operator, o.port, "/control.html", Ms(o.answerWithinMs)) == 200;
        answered += ok;
        slowest = std::max(slowest, msSince(t0));
        next = Clock::now() + Ms(500);
    });
    out.figures << "trickling connections " << crowd.connected << ", closed by the server "
                << crowd.closedByServer << ", longest held " << int(crowd.longestHeldMs / 1000)
                << " s; control page " << answered << "/" << asked << " within " << o.answerWithinMs
                << " ms, slowest " << int(slowest) << " ms; ";
    out.check(asked > 0 && answered == asked, "the control page was not answered in time");
    out.check(crowd.longestHeldMs < 15'000, "a trickling request was held for 15 s or more");
}

void websocket(const Options& o, Outcome& out) {
    const std::string upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                                "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    const auto countReplies = [](const std::string& data) {
        int n = data.compare(0, 5, "HTTP/") == 0;
        for (size_t at = 0; (at = data.find("\nHTTP/1.", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    const size_t stderrBefore = readFile(o.stderrFile).size();
    // On the event stream: the answer, then three events or the end; one status line in all.
    {
        const auto deadline = Clock::now() + Ms(5000);
        const int fd = connectFrom(WellBehaved, o.port);
        std::string data;
        bool closed = false;
        if (sendAll(fd, request("/events", upgrade), deadline))
            readUntil(fd, data, closed, deadline, [&] {
                size_t n = 0;
                for (size_t at = 0; (at = data.find("\ndata: ", at)) != std::string::npos; ++at)
                    ++n;
                return n >= 3;
            });
        ::close(fd);
        out.figures << "on /events " << countReplies(data) << " replies; ";
        out.check(countReplies(data) == 1, "an upgrade on /events did not get exactly one reply");
    }
    // On the state, with a request for the page behind it: one reply, then the page's or the end.
    {
        const auto deadline = Clock::now() + Ms(10'000);
        const int fd = connectFrom(WellBehaved, o.port);
        std::string data;
        bool closed = false;
        if (sendAll(fd, request("/state.json", upgrade) + request("/overlay.html", "Connection: close\r\n"),
                    deadline))
            readUntil(fd, data, closed, deadline, [] { return false; });
        ::close(fd);
        int before = 0;
        for (size_t at = 0; at < data.size();) {
            const std::optional<Response> r = parseResponse(data.substr(at), closed);
            if (!r || r->head.find("text/html") != std::string::npos) break;
            ++before;
            at += r->length;
        }
        out.figures << "on /state.json " << before << " replies; ";
        out.check(before == 1, "an upgrade on /state.json did not get exactly one reply");
    }
    const std::string said = readFile(o.stderrFile).substr(stderrBefore);
    out.figures << "stderr lines " << std::count(said.begin(), said.end(), '\n') << "; ";
    out.check(said.empty(), "the upgrades wrote to stderr: " + said);
}

void http10(const Options& o, Outcome& out) {
    const auto start = Clock::now();
    const int fd = connectFrom(WellBehaved, o.port);
    std::string data;
    bool closed = false;
    std::optional<Response> r;
    if (sendAll(fd, "GET /state.json HTTP/1.0\r\n\r\n", start + Ms(5000)))
        readUntil(fd, data, closed, start + Ms(10'000),
                  [&] { return (r = parseResponse(data, false)).has_value(); });
    const auto replied = Clock::now();
    if (r && !closed) readUntil(fd, data, closed, replied + Ms(15'000), [] { return false; });
    ::close(fd);
    out.figures << "status " << (r ? r->status : 0) << ", closed " << (closed ? msSince(replied) : -1.0)
                << " ms after the reply; ";
    out.check(r && r->status == 200, "no answer to HTTP/1.0");
    out.check(closed && msSince(replied) < 5000, "HTTP/1.0 without keep-alive was held open");
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--port")
            o.port = std::stoi(value());
        else if (a == "--pid")
            o.pid = std::stoi(value());
        else if (a == "--state")
            o.stateFile = value();
        else if (a == "--stderr")
            o.stderrFile = value();
        else if (a == "--seconds")
            o.seconds = std::stoi(value());
        else if (a == "--pipeline-seconds")
            o.pipelineSeconds = std::stoi(value());
        else if (a == "--answer-within")
            o.answerWithinMs = std::stoi(value());
        else
            o.attacks.push_back(a);
    }
    const std::map<std::string, std::function<void(const Options&, Outcome&)>> attacks{
        {"pipeline", pipeline}, {"halfopen", halfOpen},   {"streams", streams}, {"flood", flood},
        {"trickle", trickle},   {"websocket", websocket}, {"http10", http10}};
    if (!o.port || !o.pid || o.stateFile.empty() || o.stderrFile.empty() || o.attacks.empty()) {
        std::fprintf(stderr, "usage: feed_hostile --port P --pid PID --state FILE --stderr FILE ATTACK...\n");
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The attackers need more sockets than the usual 1,024.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);

    bool allHeld = true;
    for (const std::string& name : o.attacks) {
        const auto attack = attacks.find(name);
        if (attack == attacks.end()) {
            std::fprintf(stderr, "feed_hostile: no attack called %s\n", name.c_str());
            return 2;
        }
        Outcome out;
        const long program = openFilesLimit(o.pid);
        const size_t stderrBefore = readFile(o.stderrFile).size();
        // Through a trickle, /state.json may take twice as long as the control page.
        Watch watch(o, name == "trickle" ? 2 * o.answerWithinMs : o.answerWithinMs);
        const auto t0 = Clock::now();
        attack->second(o, out);
        watch.stop();
        const long rssEndKb = statusField(o.pid, "VmRSS:");
        const long growthKb = watch.rssMaxKb - watch.rssStartKb();
        const std::string said = readFile(o.stderrFile).substr(stderrBefore);
        out.figures << "program RSS " << watch.rssStartKb() / 1024 << " -> max " << watch.rssMaxKb / 1024
                    << " -> " << rssEndKb / 1024 << " MB; open files max " << watch.filesMax << " of "
                    << program << "; state file longest gap " << int(watch.longestStateGapMs)
                    << " ms; well-behaved /state.json " << watch.probes - watch.late - watch.failed << "/"
                    << watch.probes << " within " << o.answerWithinMs << " ms, slowest "
                    << int(watch.slowestMs) << " ms";
        if (name == "pipeline") out.check(growthKb < 20 * 1024, "the program's memory grew by 20 MB or more");
        // A flood from a thousand addresses fills every slot: the well-behaved client's figures are
        // reported, the checks are on the program's files and its game.
        if (name != "flood")
            out.check(watch.late == 0 && watch.failed == 0,
                      "the well-behaved client was not answered in time");
        else
            out.check(watch.filesMax < program, "the program ran out of file handles");
        out.check(watch.longestStateGapMs < 3000, "the state file stood still for 3 s or more");
        out.check(said.find("cannot write the game state") == std::string::npos,
                  "the game could not be saved");
        std::printf("%-9s %5.1f s  %s  %s\n", name.c_str(), msSince(t0) / 1000,
                    out.failures.empty() ? "PASS" : "FAIL", out.figures.str().c_str());
        for (const std::string& f : out.failures)
            std::printf("          - %s\n", f.c_str());
        std::fflush(stdout);
        allHeld = allHeld && out.failures.empty();
    }
    return allHeld ? 0 : 1;
}
