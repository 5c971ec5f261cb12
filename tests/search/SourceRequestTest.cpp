// The requests of the search sources: their header values, the words of their outcomes, and
// the bytes a server (or a proxy) receives, over http and https.
#include "search/FeedTransfer.h"
#include "search/SourceMessages.h"
#include "settings/core/AppInfo.h"
#include "support/FeedServer.h"

#include <gtest/gtest.h>

#include <future>

namespace M = SourceMessages;

namespace {

TransferResult Fetch(const FeedRequest& request, int timeoutMs = 10000) {
    // On a thread of its own, so that the test's event loop stays free.
    FeedTransfer transfer(request, timeoutMs);
    auto result = std::async(std::launch::async, [&] { return transfer.Perform(); });
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return result.get();
}

// A self-signed certificate for 127.0.0.1 (valid for a hundred years) and its key.
const char* const SelfSignedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkTCCATagAwIBAgIUGhleTL1NZ4Q8XjgG9mceFd7nT/kwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwOTAxMjcyOVoYDzIxMjYxMTE1
MDEyNzI5WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQU4iU/MBvDXAZO9SBdc46nxddk933bDFzfEWgFkuq1fvE/0Ae1gBdD
6RizggAKliwkc76iQvhhGHeX9M9R+ieto2QwYjAdBgNVHQ4EFgQUZwS1HDzNB6b3
GALl4Na7DPzguO4wHwYDVR0jBBgwFoAUZwS1HDzNB6b3GALl4Na7DPzguO4wDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0kAMEYC
IQDWCFiaPd8pI06JpcvT19PnbOeQGxT0E38rp5TQYOfa1wIhAMbrc5wY+Uarrnbr
Uw2PF6wHt2H0VFkX/Er+ElOsRfhi
-----END CERTIFICATE-----
)";
const char* const SelfSignedKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgdquP6XqdqXJ2qFkZ
wICoWjPMqTS5/U+oBpwMF7klIEmhRANCAAQU4iU/MBvDXAZO9SBdc46nxddk933b
DFzfEWgFkuq1fvE/0Ae1gBdD6RizggAKliwkc76iQvhhGHeX9M9R+iet
-----END PRIVATE KEY-----
)";

// Python's https server with the self-signed certificate, on a free port of 127.0.0.1.
class HttpsServer {
public:
    HttpsServer() {
        dir_.write("cert.pem", SelfSignedCertificate);
        dir_.write("key.pem", SelfSignedKey);
        const char* script = R"(
import http.server, os, ssl, sys
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'{"results": []}'
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
server = http.server.HTTPServer(('127.0.0.1', 0), Page)
server.socket = ctx.wrap_socket(server.socket, server_side=True)
with open(sys.argv[3] + '.new', 'w') as f:
    f.write(str(server.server_port))
os.rename(sys.argv[3] + '.new', sys.argv[3])
server.serve_forever()
)";
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("python3", {"-c", script, dir_.qpath("cert.pem"), dir_.qpath("key.pem"),
                                   dir_.qpath("port")});
        WaitUntil([&] { return dir_.exists("port"); }, 20000);
        port_ = std::stoi("0" + dir_.read("port"));
    }
    ~HttpsServer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    std::string address(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    TempDir dir_;
    QProcess process_;
    int port_ = 0;
};

} // namespace

TEST(SourceRequest, AcceptLanguageFromTheSystemLanguages) {
    const struct {
        std::vector<std::string> languages;
        std::string value;
    } cases[] = {
        {{"de-DE", "de", "en"}, "de-DE, de;q=0.9, en;q=0.8"},
        // The language alone follows the last tag of that language.
        {{"de-DE", "de-AT", "en-US"}, "de-DE, de-AT;q=0.9, de;q=0.8, en-US;q=0.7, en;q=0.6"},
        {{"en-US", "fr", "en"}, "en-US, fr;q=0.9, en;q=0.8"},
        {{"C"}, ""},
        {{}, ""},
        {{"POSIX", " ", "fr-FR", "FR-fr", "fr"}, "fr-FR, fr;q=0.9"},
        // Nothing that could break the header line.
        {{"x,y", "a;q=1", "nl"}, "nl"},
        // At most ten go.
        {{"da", "de", "el", "en", "es", "fi", "fr", "it", "nl", "pl", "pt"},
         "da, de;q=0.9, el;q=0.8, en;q=0.7, es;q=0.6, fi;q=0.5, fr;q=0.4, it;q=0.3, nl;q=0.2, "
         "pl;q=0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptLanguageValue(c.languages), c.value) << c.value;
}

TEST(SourceRequest, StatusRetryAfterAndAddressForTheLog) {
    const std::pair<long, const char*> statuses[] = {
        {200, "200 OK"},
        {403, "403 Forbidden"},
        {404, "404 Not Found"},
        {429, "429 Too Many Requests"},
        {500, "500 Internal Server Error"},
        {503, "503 Service Unavailable"},
        {599, "599"},
    };
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(HttpStatusText(status), text);

    // Sun, 06 Nov 1994 08:49:37 GMT
    const std::time_t now = 784111777;
    const std::pair<const char*, long long> retries[] = {
        {"2", 2000},
        {" 120 ", 120000},
        {"0", 0},
        {"99999999999999999999", 86400000},
        {"Sun, 06 Nov 1994 08:49:40 GMT", 3000},
        {"Sunday, 06-Nov-94 08:50:37 GMT", 60000},
        {"Sun, 06 Nov 1994 08:00:00 GMT", 0},
        {"", -1},
        {"-5", -1},
        {"1.5", -1},
        {"soon", -1},
    };
    for (const auto& [value, ms] : retries)
        EXPECT_EQ(ParseRetryAfter(value, now), ms) << value;

    const std::pair<const char*, const char*> addresses[] = {
        {"http://u:secret@h.example/s?q=a:b@c", "http://u@h.example/s?q=a:b@c"},
        {"https://u:p:q@h.example:8443", "https://u@h.example:8443"},
        {"http://user@h.example/", "http://user@h.example/"},
        {"http://h.example/a:b@c", "http://h.example/a:b@c"},
        {"http://:pw@h.example/", "http://@h.example/"},
        {"no address", "no address"},
    };
    for (const auto& [address, logged] : addresses)
        EXPECT_EQ(AddressWithoutPassword(address), logged);
}

TEST(SourceRequest, LogWords) {
    EXPECT_EQ(M::KeywordSummary("cats", 2, 17, 12),
              "cats: 2 pages fetched, 17 results, 12 new records");
    EXPECT_EQ(M::KeywordSummary("a b", 1, 1, 1), "a b: 1 page fetched, 1 result, 1 new record");
    EXPECT_EQ(M::RunStart("S", 1), "Searching \"S\" for 1 keyword...");
    EXPECT_EQ(M::RunStart("S", 3), "Searching \"S\" for 3 keywords...");
    const std::pair<long long, const char*> durations[] = {{0, "0 ms"},      {300, "300 ms"},
                                                           {1000, "1 s"},    {1500, "1.5 s"},
                                                           {2050, "2.05 s"}, {90000, "90 s"}};
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(M::Duration(ms), text);

    TransferResult forbidden;
    forbidden.outcome = TransferResult::Received;
    forbidden.status = 403;
    EXPECT_EQ(M::TransferFailure(forbidden, true, 1000, 1 << 20),
              std::string("HTTP 403 Forbidden. ") + M::SearxJsonRefused);
    EXPECT_EQ(M::TransferFailure(forbidden, false, 1000, 1 << 20), "HTTP 403 Forbidden.");
    forbidden.status = 407;
    EXPECT_EQ(M::TransferFailure(forbidden, false, 1000, 1 << 20),
              std::string("HTTP 407 Proxy Authentication Required. ") + M::ProxyLoginRefused);
    TransferResult large;
    large.outcome = TransferResult::TooLarge;
    EXPECT_EQ(M::TransferFailure(large, false, 1000, 64 << 20),
              "The reply is larger than 64 MB; it was not read.");
    TransferResult slow;
    slow.outcome = TransferResult::TimedOut;
    EXPECT_EQ(M::TransferFailure(slow, false, 90000, 1), "No answer within 90 s.");
}

TEST(SourceRequest, RequestBytesDirectAndThroughProxy) {
    FeedServer server;
    const std::string address = "http://" + server.host() + "/search?q=a%20b&format=json";
    TransferResult r =
        Fetch(ComposeSourceRequest(address, ReplyFormat::Json, {}, "de-DE, de;q=0.9"));
    ASSERT_EQ(r.outcome, TransferResult::Received) << r.error;
    Fetch(ComposeSourceRequest(address, ReplyFormat::ResultFeed, {}, ""));
    // Through a proxy with a login: the whole address on the request line. The server stands in
    // for the proxy.
    const std::string elsewhere = "http://engine.example:8080/s?q=x";
    Fetch(ComposeSourceRequest(elsewhere, ReplyFormat::Json,
                               {true, "127.0.0.1", server.port(), "al", "pw"}, ""));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    const std::string agent = std::string("User-Agent: Quarrylog/") + AppInfo::Version + "\r\n";
    EXPECT_EQ(requests[0].find("GET /search?q=a%20b&format=json HTTP/1.1\r\nHost: " +
                               server.host() + "\r\n" + agent),
              0u)
        << requests[0];
    EXPECT_NE(requests[0].find("\r\nAccept: application/json\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("\r\nAccept-Language: de-DE, de;q=0.9\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].find("Proxy"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nAccept: application/rss+xml, application/atom+xml;q=0.9, "
                               "application/xml;q=0.8, text/xml;q=0.5\r\n"),
              std::string::npos);
    EXPECT_EQ(requests[1].find("Accept-Language"), std::string::npos);
    EXPECT_EQ(requests[2].find("GET http://engine.example:8080/s?q=x HTTP/1.1\r\n"
                               "Host: engine.example:8080\r\n"
                               "Proxy-Authorization: Basic YWw6cHc=\r\n"),
              0u)
        << requests[2];
}

TEST(SourceRequest, CertificateNotAcceptedIsSaid) {
    HttpsServer server;
    const TransferResult r =
        Fetch(ComposeSourceRequest(server.address("/search"), ReplyFormat::Json, {}, ""));
    EXPECT_EQ(r.outcome, TransferResult::CertificateRejected) << r.error;
    EXPECT_EQ(M::TransferFailure(r, true, 1000, 1)
                  .rfind("The server's certificate was not accepted: ", 0),
              0u)
        << r.error;
}
