// thalassix-web-load: concurrent divers logging in and paging through their logbook on one
// or more copies of the web site; prints the number of requests, the errors and the
// response times. Clients take the addresses in turn, as a simple load balancer would.
//   thalassix-web-load SECONDS CLIENTS USER PASSWORD URL...
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Tally
{
    std::vector<double> milliseconds;
    long errors = 0;
    std::string firstError;

    void fail(const std::string &what)
    {
        if (errors++ == 0)
            firstError = what;
    }
};

// The value of a cookie set by the response, empty when it sets none.
std::string cookieOf(const httplib::Result &result, const std::string &name)
{
    for (const auto &[key, value] : result->headers)
        if (key == "Set-Cookie" && value.rfind(name + "=", 0) == 0)
            return value.substr(name.size() + 1, value.find(';') - name.size() - 1);
    return {};
}

class Diver
{
public:
    Diver(const std::string &address, const std::string &user, const std::string &password,
          Tally &tally)
        : m_client(address), m_user(user), m_password(password), m_tally(tally)
    {
        m_client.set_keep_alive(true);
        m_client.set_tcp_nodelay(true);
        m_client.set_connection_timeout(5);
        m_client.set_read_timeout(15);
    }

    bool logIn()
    {
        const auto form = timed([&] { return m_client.Get("/login"); });
        if (!form || form->status != 200)
            return failed("login form", form);
        static const std::regex csrfField("name=\"csrf\" value=\"([0-9a-f]+)\"");
        std::smatch match;
        const std::string loginCookie = cookieOf(form, "thalassix_login");
        if (!std::regex_search(form->body, match, csrfField) || loginCookie.empty())
            return failed("login form without token", form);
        const httplib::Params fields = {
            {"csrf", match[1]}, {"name", m_user}, {"password", m_password}};
        const auto signedIn = timed([&] {
            return m_client.Post("/login", {{"Cookie", "thalassix_login=" + loginCookie}}, fields);
        });
        m_session = signedIn ? cookieOf(signedIn, "thalassix_session") : std::string();
        if (!signedIn || signedIn->status != 303 || m_session.empty())
            return failed("login", signedIn);
        return true;
    }

    bool page(int number, const char *sort)
    {
        const std::string path =
            "/logbook?sort=" + std::string(sort) + "&dir=asc&page=" + std::to_string(number);
        const auto shown = timed([&] {
            return m_client.Get(path, {{"Cookie", "thalassix_session=" + m_session}});
        });
        if (!shown || shown->status != 200 ||
            shown->body.find("Page " + std::to_string(number) + " of") == std::string::npos)
            return failed("logbook page", shown);
        return true;
    }

private:
    template <typename Request> httplib::Result timed(Request request)
    {
        const auto start = Clock::now();
        httplib::Result result = request();
        m_tally.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return result;
    }

    bool failed(const char *what, const httplib::Result &result)
    {
        m_tally.fail(std::string(what) + ": " +
                     (result ? "status " + std::to_string(result->status)
                             : httplib::to_string(result.error())));
        return false;
    }

    httplib::Client m_client;
    std::string m_user;
    std::string m_password;
    std::string m_session;
    Tally &m_tally;
};

double percentile(std::vector<double> &values, double share)
{
    if (values.empty())
        return 0;
    const size_t index = std::min(values.size() - 1, size_t(share * double(values.size())));
    std::nth_element(values.begin(), values.begin() + long(index), values.end());
    return values[index];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: thalassix-web-load SECONDS CLIENTS USER PASSWORD URL...\n");
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    const int clients = std::atoi(argv[2]);
    const std::string user = argv[3];
    const std::string password = argv[4];
    std::vector<std::string> addresses(argv + 5, argv + argc);
    for (std::string &address : addresses)
        if (!address.empty() && address.back() == '/')
            address.pop_back();
    // Pages a diver leafs through before logging in again.
    constexpr int pagesPerLogin = 40;
    constexpr int pages = 80; // the 2,000 dives bench/web-load gives the diver, 25 a page
    const char *sorts[] = {"date", "number", "depth", "place"};

    std::vector<Tally> tallies(static_cast<size_t>(clients));
    std::vector<std::thread> threads;
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            Tally &tally = tallies[size_t(i)];
            Diver diver(addresses[size_t(i) % addresses.size()], user, password, tally);
            int step = 0;
            while (Clock::now() < deadline) {
                if (step % pagesPerLogin == 0 && !diver.logIn()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    ++step;
                    continue;
                }
                diver.page((step * 7 + i) % pages + 1, sorts[(step / 10 + i) % 4]);
                ++step;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();

    std::vector<double> all;
    long errors = 0;
    std::string firstError;
    for (Tally &tally : tallies) {
        all.insert(all.end(), tally.milliseconds.begin(), tally.milliseconds.end());
        if (tally.errors && firstError.empty())
            firstError = tally.firstError;
        errors += tally.errors;
    }
    const size_t requests = all.size();
    const double p50 = percentile(all, 0.50);
    const double p95 = percentile(all, 0.95);
    const double p99 = percentile(all, 0.99);
    const double worst = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    std::printf("%d clients, %d s, %zu servers: %zu requests (%.0f per second), %ld errors\n",
                clients, seconds, addresses.size(), requests, double(requests) / seconds, errors);
    std::printf("response time: median %.1f ms, 95th percentile %.1f ms, 99th %.1f ms, "
                "worst %.1f ms\n",
                p50, p95, p99, worst);
    if (errors)
        std::printf("first error: %s\n", firstError.c_str());
    return errors == 0 ? 0 : 1;
}
