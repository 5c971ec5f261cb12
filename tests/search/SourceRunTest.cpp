// Whole runs of OpenSearch and searx sources against engines on loopback: a real searx, Xapian
// Omega, and the scripted web server for what real engines do not do on demand. What lands in
// the report, the log as the user reads it, paging, pace, parallel runs and Stop.
#include "search/SourceRun.h"

#include "SearchHarness.h"
#include "report/ReportLayout.h"
#include "report/ReportRecords.h"
#include "search/SearchMessages.h"
#include "search/SourceDiscovery.h"
#include "search/SourceMessages.h"
#include "support/FeedServer.h"
#include "support/OmegaServer.h"
#include "support/SearxServer.h"
#include "support/WebServer.h"
#include "tree/TQelPigger.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace M = SourceMessages;

namespace {

SearchSource Source(SearchSource::Kind kind, const std::string& address, int pages = 1,
                    int parallel = 1, int intervalMs = 0) {
    SearchSource s;
    s.name = "Test source";
    s.kind = kind;
    s.address = address;
    s.pages = pages;
    s.parallel = parallel;
    s.intervalMs = intervalMs;
    return s;
}

// A run of one source over a report tree of its own, with the log lines it wrote.
struct SourceHarness : RunReport {
    explicit SourceHarness(const SearchSource& source, ProxyValues proxyValues = {})
        : RunReport(std::move(proxyValues)),
          run(source, SourceRun::Hooks{LogHook(), ProxyHook(), AddHook(), NoKeywordsHook()}) {}

    void Run(const std::vector<std::string>& keywords) {
        run.Start(keywords);
        run.WaitForEnd();
    }

    // Every record as "URL|TITLE|DESCRIPTION|REDIRECT".
    std::vector<std::string> Records() const {
        std::vector<std::string> out;
        for (const TQelPigger* r : urls->Children()) {
            std::string line = r->GetAttr(RecordFields::Url);
            for (const char* field :
                 {RecordFields::Title, RecordFields::Description, RecordFields::Redirect}) {
                const TQelPigger* c = r->FindChild(field);
                line += "|" + (c ? c->Text.str() : std::string());
            }
            out.push_back(line);
        }
        return out;
    }

    SourceRun run;
};

struct Item {
    std::string url, title, description;
};

// An RSS 2.0 reply with the OpenSearch total when one is given.
std::string Rss(const std::vector<Item>& items, long long total = -1) {
    std::string r = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                    "xmlns:os=\"http://a9.com/-/spec/opensearch/1.1/\"><channel><title>r</title>";
    if (total >= 0)
        r += "<os:totalResults>" + std::to_string(total) + "</os:totalResults>";
    for (const Item& i : items)
        r += "<item><title>" + i.title + "</title><link>" + i.url + "</link><description>" +
             i.description + "</description></item>";
    return r + "</channel></rss>";
}

// Items http://KEY-N.example/ titled "KEY N", numbers from first to last.
std::vector<Item> Items(const std::string& key, int first, int last) {
    std::vector<Item> out;
    for (int n = first; n <= last; ++n)
        out.push_back({"http://" + key + "-" + std::to_string(n) + ".example/",
                       key + " " + std::to_string(n), "About " + key});
    return out;
}

const char* const RssType = "Content-Type: application/rss+xml";
const char* const JsonType = "Content-Type: application/json";

std::string Finished(int added) {
    return SearchMessages::NewUrlsAdded + std::to_string(added);
}

// The path and query of every request, in order of arrival.
std::vector<std::string> Targets(const WebServer& server) {
    std::vector<std::string> out;
    for (const RecordedRequest& r : server.requests())
        out.push_back(r.target());
    return out;
}

} // namespace

TEST(SourceRun, SearxAndOmegaGiveTheirRecordsPageByPage) {
    SearxServer searx({{"http://a.example/1", "Cats one", "About <b>cats</b> &amp; more"},
                       {"http://a.example/2", "Cats two", "cats again"},
                       {"http://a.example/3", "Dogs", "dogs and cats"},
                       {"http://a.example/4", "Cats four", "the fourth"},
                       {"http://a.example/5", "Cats five", "the fifth"},
                       {"http://a.example/6", "Dogs only", "no felines"}},
                      {2});
    SourceHarness s(Source(SearchSource::Searx, searx.baseUrl(), 3));
    s.Run({"cats", "dogs", "birds"});
    EXPECT_EQ(s.log, (std::vector<std::string>{M::RunStart("Test source", 3),
                                               "cats: 3 pages fetched, 5 results, 5 new records",
                                               // The second page is empty.
                                               "dogs: 2 pages fetched, 2 results, 1 new record",
                                               "birds: 1 page fetched, 0 results, 0 new records",
                                               SearchMessages::Finished, Finished(6)}));
    EXPECT_EQ(s.Records(), (std::vector<std::string>{
                               "http://a.example/1|Cats one|About cats & more|http://a.example/1",
                               "http://a.example/2|Cats two|cats again|http://a.example/2",
                               "http://a.example/3|Dogs|dogs and cats|http://a.example/3",
                               "http://a.example/4|Cats four|the fourth|http://a.example/4",
                               "http://a.example/5|Cats five|the fifth|http://a.example/5",
                               "http://a.example/6|Dogs only|no felines|http://a.example/6"}));
    EXPECT_EQ(s.run.NewCount, 6);
    EXPECT_EQ(s.run.FailedKeywords, 0);
    EXPECT_EQ(s.proxyCalls, 6);

    // Omega's OpenSearch RSS, two results a page: its total ends "cats" after the third page.
    std::vector<std::pair<std::string, std::string>> pages;
    for (int n = 1; n <= 5; ++n)
        pages.push_back(
            {"p" + std::to_string(n) + ".html", "<html><head><title>Cat page " + std::to_string(n) +
                                                    "</title></head><body><p>cats number " +
                                                    std::to_string(n) + "</p></body></html>"});
    pages.push_back({"q.html", "<html><head><title>Dog page</title></head><body><p>dogs "
                               "only</p></body></html>"});
    OmegaServer omega(pages);
    SearchSource source = Source(SearchSource::OpenSearch, omega.templateUrl(2), 5);
    source.indexOffset = OmegaServer::TemplateIndexOffset;
    SourceHarness o(source);
    o.Run({"cats", "dogs"});
    EXPECT_EQ(o.log, (std::vector<std::string>{M::RunStart("Test source", 2),
                                               "cats: 3 pages fetched, 5 results, 5 new records",
                                               "dogs: 1 page fetched, 1 result, 1 new record",
                                               SearchMessages::Finished, Finished(6)}));
    EXPECT_EQ(o.Addresses(),
              (std::vector<std::string>{omega.pageUrl("p1.html"), omega.pageUrl("p2.html"),
                                        omega.pageUrl("p3.html"), omega.pageUrl("p4.html"),
                                        omega.pageUrl("p5.html"), omega.pageUrl("q.html")}));
    const TQelPigger* first = o.records.FindListing(o.urls, omega.pageUrl("p1.html"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FindChild(RecordFields::Title)->Text.str(), "Cat page 1");
    EXPECT_NE(first->FindChild(RecordFields::Description)->Text.str().find("number 1"),
              std::string::npos);
}

TEST(SourceRun, PagingStopsOnEachRule) {
    WebServer web;
    // "empty": the second page brings nothing. "total": the server's total is reached on the
    // second page. "same": the server ignores the page parameter. "limit": as many pages as
    // the source asks for.
    web.setReply("empty.1", RssType, Rss(Items("empty", 1, 2)));
    web.setReply("empty.2", RssType, Rss({}));
    web.setReply("total.1", RssType, Rss(Items("total", 1, 2), 3));
    web.setReply("total", RssType, Rss(Items("total", 3, 3), 3));
    web.setReply("same", RssType, Rss(Items("same", 1, 2)));
    for (int p = 1; p <= 4; ++p)
        web.setReply("limit." + std::to_string(p), RssType, Rss(Items("limit", 2 * p - 1, 2 * p)));
    // searx's RSS gives 0 as its total: not believed.
    web.setReply("zero.1", RssType, Rss(Items("zero", 1, 2), 0));
    web.setReply("zero.2", RssType, Rss(Items("zero", 3, 3), 0));
    web.setReply("zero.3", RssType, Rss({}, 0));

    SourceHarness h(
        Source(SearchSource::OpenSearch, web.baseUrl() + "/s?q={searchTerms}&p={startPage?}", 3));
    h.Run({"empty", "total", "same", "limit", "zero"});
    EXPECT_EQ(h.log, (std::vector<std::string>{M::RunStart("Test source", 5),
                                               "empty: 2 pages fetched, 2 results, 2 new records",
                                               "total: 2 pages fetched, 3 results, 3 new records",
                                               "same: 2 pages fetched, 2 results, 2 new records",
                                               "limit: 3 pages fetched, 6 results, 6 new records",
                                               "zero: 3 pages fetched, 3 results, 3 new records",
                                               SearchMessages::Finished, Finished(16)}));
    EXPECT_EQ(Targets(web),
              (std::vector<std::string>{"/s?q=empty&p=1", "/s?q=empty&p=2", "/s?q=total&p=1",
                                        "/s?q=total&p=2", "/s?q=same&p=1", "/s?q=same&p=2",
                                        "/s?q=limit&p=1", "/s?q=limit&p=2", "/s?q=limit&p=3",
                                        "/s?q=zero&p=1", "/s?q=zero&p=2", "/s?q=zero&p=3"}));

    // Index and count: the first page leaves {count?} empty; the next ones ask from the index
    // after the first page's itemsPerPage (else its number of results).
    SearchSource indexed =
        Source(SearchSource::OpenSearch,
               web.baseUrl() + "/i?q={searchTerms}&n={count?}&start={startIndex?}", 2);
    indexed.indexOffset = 0;
    web.setReply("counted", RssType, Rss(Items("counted", 1, 3)));
    SourceHarness i(indexed);
    i.Run({"counted"});
    const std::vector<std::string> targets = Targets(web);
    EXPECT_EQ(std::vector<std::string>(targets.end() - 2, targets.end()),
              (std::vector<std::string>{"/i?q=counted&n=&start=0", "/i?q=counted&n=3&start=3"}));
}

TEST(SourceRun, RetryAfterIsWaitedOutOnce) {
    WebServer web;
    // 429 with two seconds to wait, then the results; 503 with a wait beyond the bound; 429
    // twice; 503 without Retry-After: no second try.
    web.setReply("busy", "Status: 429\nRetry-After: 1\nX-Once: 1", "slow down");
    web.setReply("busy.again", RssType, Rss(Items("busy", 1, 1)));
    web.setReply("long", "Status: 503\nRetry-After: 3600\nX-Once: 1", "");
    web.setReply("long.again", RssType, Rss(Items("long", 1, 1)));
    web.setReply("twice", "Status: 429\nRetry-After: 0", "");
    web.setReply("down", "Status: 503", "");
    const std::string templ = web.baseUrl() + "/s?q={searchTerms}";
    SourceHarness h(Source(SearchSource::OpenSearch, templ));
    h.run.MaxRetryAfterMs = 1000;
    h.Run({"busy", "long", "twice", "down"});
    const std::string at = web.baseUrl() + "/s?q=";
    EXPECT_EQ(
        h.log,
        (std::vector<std::string>{
            M::RunStart("Test source", 4),
            "busy: " + at + "busy answered HTTP 429 Too Many Requests; asked again after 1 s",
            "busy: 1 page fetched, 1 result, 1 new record",
            "long: " + at + "long answered HTTP 503 Service Unavailable; asked again after 1 s",
            "long: 1 page fetched, 1 result, 1 new record",
            "twice: " + at + "twice answered HTTP 429 Too Many Requests; asked again after 0 ms",
            "twice: " + at + "twice failed: HTTP 429 Too Many Requests. " + M::TooManyRequests,
            "down: " + at + "down failed: HTTP 503 Service Unavailable.", SearchMessages::Finished,
            Finished(2)}));
    EXPECT_EQ(h.run.FailedKeywords, 2);
    const std::vector<RecordedRequest> requests = web.requests();
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_GE(requests[1].arrivalMs - requests[0].arrivalMs, 1000);
    EXPECT_GE(requests[3].arrivalMs - requests[2].arrivalMs, 1000);
    EXPECT_LT(requests[3].arrivalMs - requests[2].arrivalMs, 3000);
    EXPECT_EQ(requests[6].target(), "/s?q=down");
}

TEST(SourceRun, FailuresNameKeywordAddressAndReasonAndTheRunGoesOn) {
    WebServer web;
    web.setReply("forbidden", "Status: 403", "<html>no</html>");
    web.setReply("error", "Status: 500", "");
    web.setReply("hang", "X-Hang: 1", "");
    web.setReply("huge", "Content-Type: application/json\nX-Huge-MiB: 3", "");
    web.setReply("broken", JsonType, "{\"results\": [");
    web.setReply("html", "Content-Type: text/html", "<html><body>Search</body></html>");
    web.setReply(
        "fine", JsonType,
        R"({"results": [{"url": "http://fine.example/", "title": "Fine", "content": "ok"}]})");
    // Redirects are followed, five at most.
    web.setReply("moved", "Status: 302\nLocation: /search?q=moved2", "");
    web.setReply("moved2", "Status: 301\nLocation: " + web.baseUrl() + "/search?q=fine", "");
    web.setReply("loop", "Status: 302\nLocation: /search?q=loop&pageno=1", "");
    SourceHarness h(Source(SearchSource::Searx, web.baseUrl() + "/"));
    h.run.TimeoutMs = 500;
    h.run.MaxReplyBytes = std::size_t(1) << 20;
    h.Run({"forbidden", "error", "hang", "huge", "broken", "html", "fine", "moved", "loop"});
    const auto at = [&](const std::string& key) {
        return key + ": " + web.baseUrl() + "/search?q=" + key + "&format=json&pageno=1 failed: ";
    };
    ASSERT_EQ(h.log.size(), 12u) << ::testing::PrintToString(h.log);
    EXPECT_EQ(h.log[1], at("forbidden") + "HTTP 403 Forbidden. " + M::SearxJsonRefused);
    EXPECT_EQ(h.log[2], at("error") + "HTTP 500 Internal Server Error.");
    EXPECT_EQ(h.log[3], at("hang") + "No answer within 500 ms.");
    EXPECT_EQ(h.log[4], at("huge") + "The reply is larger than 1 MB; it was not read.");
    EXPECT_EQ(h.log[5].rfind(at("broken") + "The reply cannot be read: ", 0), 0u) << h.log[5];
    EXPECT_EQ(h.log[6].rfind(at("html") + M::HtmlInsteadOfJson + " The reply cannot be read: ", 0),
              0u)
        << h.log[6];
    EXPECT_EQ(h.log[7], "fine: 1 page fetched, 1 result, 1 new record");
    EXPECT_EQ(h.log[8], "moved: 1 page fetched, 1 result, 0 new records");
    EXPECT_EQ(h.log[9].rfind(at("loop") + "The address redirects too often: ", 0), 0u) << h.log[9];
    EXPECT_EQ(h.run.FailedKeywords, 7);
    // One request per keyword, two redirects of "moved", five of "loop".
    EXPECT_EQ(web.requests().size(), 9u + 2 + 5);
    EXPECT_EQ(h.Addresses(), std::vector<std::string>{"http://fine.example/"});

    // A server nobody listens on, and a password that is not written into the log.
    const std::string closed = "http://u:secret@127.0.0.1:" + std::to_string(FreeLoopbackPort());
    SourceHarness refused(Source(SearchSource::Searx, closed));
    refused.Run({"x"});
    EXPECT_EQ(refused.log[1], "x: " + AddressWithoutPassword(closed) +
                                  "/search?q=x&format=json&pageno=1 failed: The connection was "
                                  "refused: no server listens at that address.");
    EXPECT_EQ(refused.log[1].find("secret"), std::string::npos);

    // An RSS reply broken in its middle: the items before the break are kept.
    web.setReply("cut", RssType,
                 Rss(Items("cut", 1, 2)).substr(0, Rss(Items("cut", 1, 2)).find("<item>", 200)));
    SourceHarness cut(Source(SearchSource::OpenSearch, web.baseUrl() + "/s?q={searchTerms}"));
    cut.Run({"cut"});
    ASSERT_EQ(cut.log.size(), 5u);
    EXPECT_EQ(cut.log[1].rfind(
                  "cut: " + web.baseUrl() + "/s?q=cut failed: The reply cannot be read: ", 0),
              0u)
        << cut.log[1];
    EXPECT_EQ(cut.log[2], "cut: 1 page fetched, 1 result, 1 new record");
}

TEST(SourceRun, EnginesThatDidNotAnswer) {
    SearxServer searx({{"http://a.example/1", "Cats one", "cats"}}, {10, true});
    SourceHarness h(Source(SearchSource::Searx, searx.baseUrl()));
    h.Run({"cats", "nothing"});
    ASSERT_EQ(h.log.size(), 6u) << searx.output();
    EXPECT_EQ(h.log[1].rfind("cats: engines that did not answer: broken", 0), 0u) << h.log[1];
    EXPECT_EQ(h.log[2], "cats: 1 page fetched, 1 result, 1 new record");
    EXPECT_EQ(h.log[3].rfind("nothing: " + searx.baseUrl() +
                                 "search?q=nothing&format=json&pageno=1 failed: The engines did "
                                 "not answer: broken",
                             0),
              0u)
        << h.log[3];
    EXPECT_EQ(h.run.FailedKeywords, 1);
}

TEST(SourceRun, ParallelRunGivesTheSameReportAndLogAsSerial) {
    WebServer web;
    // The first keyword hangs until its time-out, so that later ones are through long before;
    // keywords share addresses, so that the order decides which record is new.
    web.setReply("k0", "X-Hang: 1", "");
    for (int k = 1; k <= 7; ++k) {
        const std::string key = "k" + std::to_string(k);
        web.setReply(key + ".1", JsonType,
                     "{\"results\": [{\"url\": \"http://shared-" + std::to_string(k % 3) +
                         ".example/\", \"title\": \"" + key + "\"}, {\"url\": \"http://" + key +
                         ".example/\", \"title\": \"" + key + "\"}]}");
        web.setReply(key + ".2", JsonType,
                     "{\"results\": [{\"url\": \"http://" + key + "-2.example/\"}]}");
    }
    const std::vector<std::string> keywords{"k0", "k1", "k2", "k3", "k4", "k5", "k6", "k7"};
    const auto runWith = [&](int parallel) {
        auto h = std::make_unique<SourceHarness>(
            Source(SearchSource::Searx, web.baseUrl(), 2, parallel));
        h->run.TimeoutMs = 700;
        h->Run(keywords);
        return h;
    };
    const auto serial = runWith(1);
    const std::size_t serialRequests = web.requests().size();
    const auto parallel = runWith(4);
    EXPECT_EQ(parallel->log, serial->log);
    EXPECT_EQ(parallel->Records(), serial->Records());
    EXPECT_EQ(serial->urls->ChildCount(), 3 + 7 * 2);
    EXPECT_EQ(parallel->proxyCalls, serial->proxyCalls);
    // In parallel the next keywords were asked while the first one hung.
    const std::vector<RecordedRequest> requests = web.requests();
    ASSERT_EQ(requests.size(), 2 * serialRequests);
    // The first request of each of the first four keywords came within the first one's hang
    // (a fast keyword may ask its second page before a slower thread sends another's first).
    std::map<std::string, qint64> firstArrival;
    for (std::size_t i = serialRequests; i < requests.size(); ++i)
        firstArrival.emplace(requests[i].target().substr(0, 12), requests[i].arrivalMs);
    std::vector<qint64> arrivals;
    for (const char* k : {"/search?q=k0", "/search?q=k1", "/search?q=k2", "/search?q=k3"}) {
        ASSERT_TRUE(firstArrival.count(k)) << k;
        arrivals.push_back(firstArrival[k]);
    }
    EXPECT_LT(*std::max_element(arrivals.begin(), arrivals.end()) -
                  *std::min_element(arrivals.begin(), arrivals.end()),
              500);
}

TEST(SourceRun, IntervalBetweenRequestsToOneHost) {
    WebServer web;
    for (const char* key : {"a", "b", "c"}) {
        web.setReply(std::string(key) + ".1", RssType, Rss(Items(key, 1, 1)));
        web.setReply(std::string(key) + ".2", RssType, Rss(Items(key, 2, 2)));
    }
    SourceHarness h(Source(SearchSource::OpenSearch,
                           web.baseUrl() + "/s?q={searchTerms}&p={startPage?}", 2, 3, 300));
    QElapsedTimer clock;
    clock.start();
    const qint64 started = clock.msecsSinceReference();
    h.Run({"a", "b", "c"});
    const std::vector<RecordedRequest> requests = web.requests();
    ASSERT_EQ(requests.size(), 6u);
    // The first at once, then one every 300 ms. The times are those of arrival at the server,
    // which lag the sending by a little more or less each time (much more under a sanitizer), so
    // each gap is allowed some of that and the whole run only a little.
    EXPECT_LT(requests[0].arrivalMs - started, 250);
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i].arrivalMs - requests[i - 1].arrivalMs, 200) << i;
    EXPECT_GE(requests.back().arrivalMs - requests.front().arrivalMs, 5 * 300 - 60);
    EXPECT_EQ(h.urls->ChildCount(), 6);
}

TEST(SourceRun, StopDuringPagedParallelRun) {
    WebServer web;
    for (int k = 1; k <= 6; ++k) {
        const std::string key = "k" + std::to_string(k);
        web.setReply(key + ".1", RssType, Rss(Items(key, 1, 2)));
        web.setReply(key + ".2", "X-Hang: 1", "");
    }
    SourceHarness h(Source(SearchSource::OpenSearch,
                           web.baseUrl() + "/s?q={searchTerms}&p={startPage?}", 3, 4));
    h.run.Start({"k1", "k2", "k3", "k4", "k5", "k6"});
    // Four keywords have their first page and hang on their second.
    ASSERT_TRUE(WaitUntil([&] { return web.requests().size() == 8; }));
    QThread::msleep(100);
    EXPECT_EQ(SourceRun::LiveTransferThreads(), 4);
    QElapsedTimer t;
    t.start();
    h.run.Stop();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(h.run.Running());
    EXPECT_EQ(SourceRun::LiveTransferThreads(), 0);
    EXPECT_EQ(h.log, (std::vector<std::string>{M::RunStart("Test source", 6),
                                               "k1: 1 page fetched, 2 results, 2 new records",
                                               "k2: 1 page fetched, 2 results, 2 new records",
                                               "k3: 1 page fetched, 2 results, 2 new records",
                                               "k4: 1 page fetched, 2 results, 2 new records",
                                               M::Stopped, SearchMessages::Finished, Finished(8)}));
    EXPECT_EQ(h.Addresses().front(), "http://k1-1.example/");
    EXPECT_EQ(h.Addresses().back(), "http://k4-2.example/");
    // Nothing comes after the end.
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.log.size(), 8u);
    EXPECT_EQ(web.requests().size(), 8u);
}

TEST(SourceRun, DestroyedDuringTransfersLeavesNoThread) {
    WebServer web;
    web.setReply("hang", "X-Hang: 1", "");
    for (int round = 1; round <= 4; ++round) {
        auto h = std::make_unique<SourceHarness>(Source(SearchSource::Searx, web.baseUrl(), 1, 3));
        h->run.Start({"hang", "hang", "hang"});
        ASSERT_TRUE(WaitUntil([&] { return web.requests().size() == 3u * round; }));
        QElapsedTimer t;
        t.start();
        h.reset();
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_EQ(SourceRun::LiveTransferThreads(), 0);
        QCoreApplication::processEvents();
    }
}

TEST(SourceRun, SourcesFromDescriptionsPagesAndTemplates) {
    SearxServer searx({{"http://a.example/1", "Cats one", "About cats"},
                       {"http://a.example/2", "Cats two", "cats again"}},
                      {1});
    DiscoveredSources found;
    std::string error;
    ASSERT_TRUE(DiscoverOpenSearch(searx.baseUrl() + "opensearch.xml", {}, 5000, found, error))
        << error;
    // searx describes its web page of results; its RSS is asked instead.
    ASSERT_EQ(found.sources.size(), 1u);
    EXPECT_EQ(found.sources[0].kind, SearchSource::OpenSearch);
    EXPECT_EQ(found.sources[0].address.rfind(searx.baseUrl() + "search?q={searchTerms}", 0), 0u);
    EXPECT_NE(found.sources[0].address.find("format=rss"), std::string::npos);
    // It gives what searx's JSON gives, page by page.
    std::vector<std::vector<std::string>> reports;
    for (SearchSource s : {found.sources[0], Source(SearchSource::Searx, searx.baseUrl())}) {
        s.pages = 3;
        s.intervalMs = 0;
        SourceHarness h(s);
        h.Run({"cats"});
        EXPECT_EQ(h.log[1], "cats: 3 pages fetched, 2 results, 2 new records") << s.name;
        reports.push_back(h.Records());
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(reports[0].size(), 2u);

    // A web page names its description; the description's RSS template answers.
    WebServer web;
    const std::string base = web.baseUrl();
    web.setFile("index.html",
                "<html><head><link rel=\"stylesheet\" href=\"s.css\"><link rel=\"search\" "
                "type=\"application/opensearchdescription+xml\" href=\"/os.osd.xml\" "
                "title=\"Site\"></head><body>Hello</body></html>");
    web.setFile("os.osd.xml",
                "<?xml version=\"1.0\"?><OpenSearchDescription "
                "xmlns=\"http://a9.com/-/spec/opensearch/1.1/\"><ShortName>Site search</ShortName>"
                "<Url type=\"text/html\" template=\"" +
                    base +
                    "/html?q={searchTerms}\"/>"
                    "<Url type=\"application/rss+xml\" "
                    "template=\"/find?q={searchTerms}&amp;page={startPage?}\" "
                    "pageOffset=\"0\"/></OpenSearchDescription>");
    web.setReply("dogs.0", RssType, Rss(Items("dogs", 1, 2)));
    web.setReply("dogs.1", RssType, Rss({}));
    ASSERT_TRUE(DiscoverOpenSearch(base + "/", {}, 5000, found, error)) << error;
    ASSERT_EQ(found.sources.size(), 1u);
    EXPECT_EQ(found.sources[0].name, "Site search");
    EXPECT_EQ(found.sources[0].address, base + "/find?q={searchTerms}&page={startPage?}");
    EXPECT_EQ(found.sources[0].pageOffset, 0);
    EXPECT_EQ(found.from, base + "/os.osd.xml");
    SearchSource site = found.sources[0];
    site.pages = 5;
    site.intervalMs = 0;
    SourceHarness h(site);
    h.Run({"dogs"});
    EXPECT_EQ(h.log[1], "dogs: 2 pages fetched, 2 results, 2 new records");

    // The same description from a file; a template as it is.
    TempDir dir;
    dir.write("site.xml", "<OpenSearchDescription xmlns=\"http://a9.com/-/spec/opensearch/1.1/\">"
                          "<ShortName>File</ShortName><Url type=\"application/atom+xml\" "
                          "template=\"" +
                              base + "/atom?q={searchTerms}\"/></OpenSearchDescription>");
    ASSERT_TRUE(DiscoverOpenSearch(dir.path("site.xml"), {}, 5000, found, error)) << error;
    ASSERT_EQ(found.sources.size(), 1u);
    EXPECT_EQ(found.sources[0].name, "File");
    EXPECT_EQ(found.sources[0].address, base + "/atom?q={searchTerms}");
    EXPECT_EQ(found.from, dir.path("site.xml"));
    ASSERT_TRUE(DiscoverOpenSearch(base + "/find?q={searchTerms}", {}, 5000, found, error));
    ASSERT_EQ(found.sources.size(), 1u);
    EXPECT_EQ(found.sources[0].address, base + "/find?q={searchTerms}");
    EXPECT_EQ(found.sources[0].name, "127.0.0.1:" + std::to_string(web.port()));

    // What cannot be used says why.
    web.setFile("plain.html", "<html><head><title>No search</title></head></html>");
    web.setFile(
        "html.osd.xml",
        "<OpenSearchDescription xmlns=\"http://a9.com/-/spec/opensearch/1.1/\"><ShortName>"
        "H</ShortName><Url type=\"text/html\" template=\"http://h.example/?q={searchTerms}\"/>"
        "</OpenSearchDescription>");
    const std::pair<std::string, std::string> refusals[] = {
        {base + "/plain.html", "The page names no OpenSearch description"},
        {base + "/html.osd.xml", base + "/html.osd.xml: "},
        {base + "/missing.html", base + "/missing.html failed: HTTP 404 Not Found."},
        {"http://h.example/?q={nothing}", ""},
        {"no such thing", "\"no such thing\" is no http or https address"},
    };
    for (const auto& [given, reason] : refusals) {
        EXPECT_FALSE(DiscoverOpenSearch(given, {}, 5000, found, error)) << given;
        EXPECT_EQ(error.find(reason), 0u) << given << ": " << error;
        EXPECT_TRUE(found.sources.empty());
    }
}

TEST(SourceRun, ThroughTheProxyWithItsLogin) {
    WebServer web;
    web.setReply("cats", JsonType,
                 R"({"results": [{"url": "http://cats.example/", "title": "Cats"}]})");
    TinyProxy proxy("alice", "s3cret");
    ASSERT_TRUE(proxy.running());
    SourceHarness right(Source(SearchSource::Searx, web.baseUrl()),
                        {true, "127.0.0.1", proxy.port(), "alice", "s3cret"});
    right.Run({"cats", "cats"});
    EXPECT_EQ(right.log[1], "cats: 1 page fetched, 1 result, 1 new record");
    EXPECT_EQ(right.proxyCalls, 2);
    SourceHarness wrong(Source(SearchSource::Searx, web.baseUrl()),
                        {true, "127.0.0.1", proxy.port(), "alice", "wrong"});
    wrong.Run({"cats"});
    // tinyproxy refuses with 401.
    EXPECT_EQ(wrong.log[1],
              "cats: " + web.baseUrl() +
                  "/search?q=cats&format=json&pageno=1 failed: HTTP 401 Unauthorized.");
    EXPECT_EQ(web.requests().size(), 2u);
}

TEST(SourceRun, RunsThatCannotAskAnything) {
    SourceHarness none(Source(SearchSource::Searx, "http://127.0.0.1:9/"));
    none.Run({});
    EXPECT_EQ(none.noKeywords, 1);
    EXPECT_EQ(none.log, std::vector<std::string>{Finished(0)});

    const std::pair<SearchSource, std::string> sources[] = {
        {Source(SearchSource::OpenSearch, "http://h.example/?q={searchTerms}&x={unknown}"), ""},
        {Source(SearchSource::Searx, "ftp://h.example/"),
         "\"ftp://h.example/\" is not an http or https address."},
        {Source(SearchSource::Feed, ""), "the Quarrylog feed is searched by the feed's own run."},
    };
    for (const auto& [source, reason] : sources) {
        SourceHarness h(source);
        h.Run({"a", "b"});
        ASSERT_EQ(h.log.size(), 4u) << source.address;
        EXPECT_EQ(h.log[1].rfind(M::CannotSearch("Test source", reason), 0), 0u) << h.log[1];
        EXPECT_EQ(h.log[2], SearchMessages::Finished);
        EXPECT_EQ(h.run.FailedKeywords, 2);
        EXPECT_FALSE(h.run.Running());
    }
}

TEST(SourceRun, ProgressWaitsOnTheFirstKeywordNotEntered) {
    WebServer web;
    web.setReply("fast", RssType, Rss(Items("fast", 1, 2)));
    web.setReply("slow", "X-Hang: 1", "");
    SourceHarness h(Source(SearchSource::OpenSearch, web.baseUrl() + "/s?q={searchTerms}", 1, 2));
    int changes = 0;
    QObject::connect(&h.run, &SourceRun::progressChanged, [&] { ++changes; });
    EXPECT_EQ(ProgressLine(h.run.Progress()), "");
    // The third keyword is answered while the second hangs: the line stays on the second.
    h.run.Start({"fast", "slow", "fast"});
    ASSERT_TRUE(WaitUntil([&] { return web.requests().size() == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return h.run.Progress().waitedMs >= 1000; }, 5000));
    const RunProgress p = h.run.Progress();
    EXPECT_EQ(p.keyword, 2);
    EXPECT_EQ(p.word, "slow");
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.done, 1);
    EXPECT_EQ(ProgressLine(p).rfind("Keyword 2 of 3: slow, waiting for a reply: ", 0), 0u);
    EXPECT_GE(changes, 4); // three requests sent, one keyword entered

    h.run.Stop();
    EXPECT_EQ(ProgressLine(h.run.Progress()), "Searched 3 of 3 keywords.");
}
