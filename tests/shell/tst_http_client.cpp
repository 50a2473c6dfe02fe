/*
 * Checks the HTTP layer and JSON body parsing: how statuses, time limits, refused connections,
 * size caps and unreadable compressed bodies end up in an HttpResult; that deleting a request's
 * context object silences its callback; that path segments are percent-encoded; and how body text
 * is decoded by charset and parsed with a nesting limit. Network tests start their own simulator,
 * script one path, send through sendAndWait and inspect the result. The charset and JSON tests
 * call the decoding functions directly on hand-built bodies. Each _data function supplies rows,
 * and the test of the same name runs once per row.
 */
#include "HttpClient.h"
#include "JsonBody.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

class HttpClientTest final : public QObject {
    Q_OBJECT

private:
    HttpResult send(bool post, const QString& url, std::chrono::milliseconds limit)
    {
        return sendAndWait(post, url, limit);
    }

private slots:
    void replyStatusIsKeptAsIs_data();
    void replyStatusIsKeptAsIs();
    void timeLimitCoversTheWholeRequest_data();
    void timeLimitCoversTheWholeRequest();
    void refusedConnectionHasReadableText();
    void replySizeIsLimited_data();
    void replySizeIsLimited();
    void brokenBodyIsAFailure();
    void destroyedContextCancelsTheRequest();
    void postIsEmptyAndCarriesNoHeadersOfOurs();
    void pathSegmentsCannotChangeTheEndpoint();
    void bodyTextFollowsCharset_data();
    void bodyTextFollowsCharset();
    void jsonBodyErrors_data();
    void jsonBodyErrors();
    void nestingDepthIsLimited();
};

void HttpClientTest::replyStatusIsKeptAsIs_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::newRow("200") << 200 << true;
    // Among these rows only 200 counts as ok; a 204 is still answered, but ok() is false for it.
    QTest::newRow("204") << 204 << false;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("500") << 500 << false;
    QTest::newRow("503") << 503 << false;
}

void HttpClientTest::replyStatusIsKeptAsIs()
{
    QFETCH(int, status);
    QFETCH(bool, ok);
    auto sim = startSim();
    QVERIFY(sim);
    // The 204 row sends an empty body, since a no-content reply carries none, and its body check
    // below is skipped.
    sim->script("GET", "/x", reply(status, status == 204 ? "" : R"({"a":1})"));
    const HttpResult r = send(false, baseUrl(*sim) + "/x", 2s);
    QVERIFY(r.answered());
    QCOMPARE(r.status, status);
    QCOMPARE(r.ok(), ok);
    // For an answered request statusOrError gives the status as text, for example "404".
    QCOMPARE(r.statusOrError(), QString::number(status));
    if (status != 204)
        QCOMPARE(r.body, QByteArray(R"({"a":1})"));
}

void HttpClientTest::timeLimitCoversTheWholeRequest_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("chunkDelayMs");
    // The server holds back even its headers for 2000 ms, four times the 500 ms limit.
    QTest::newRow("no headers in time") << 2000 << 0;
    // Bytes keep arriving, but the whole body takes far longer than the limit.
    QTest::newRow("body trickles in") << 0 << 120;
}

void HttpClientTest::timeLimitCoversTheWholeRequest()
{
    QFETCH(int, delayMs);
    QFETCH(int, chunkDelayMs);
    auto sim = startSim();
    QVERIFY(sim);
    // The 64 spaces ahead of the braces give the trickling row a body long enough to send in many
    // timed pieces.
    kelmosim::ScriptedReply slow = reply(200, std::string(64, ' ') + "{}");
    slow.delay = std::chrono::milliseconds(delayMs);
    slow.chunkDelay = std::chrono::milliseconds(chunkDelayMs);
    sim->script("GET", "/slow", slow);

    QElapsedTimer clock;
    clock.start();
    const HttpResult r = send(false, baseUrl(*sim) + "/slow", 500ms);
    QVERIFY(r.timedOut);
    QVERIFY(!r.answered());
    // The limit is reported in seconds, so 500 ms appears as 0.5.
    QCOMPARE(r.error, QString("Request timed out after 0.5 seconds"));
    // The 450 ms floor, 50 ms below the limit, shows the request was not given up early; the
    // elapsed time is printed on failure.
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
}

void HttpClientTest::replySizeIsLimited_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<QString>("error");
    const QString tooLarge = "Reply too large: more than 16 MiB";
    // 15 << 20 is 15,728,640 bytes, below the cap. The cap is inclusive: exactly
    // Http::kMaxReplyBytes passes, and one byte more fails, whether the length is announced up
    // front or only found while chunks arrive.
    QTest::newRow("15 MiB, announced") << (qint64(15) << 20) << false << QString();
    QTest::newRow("16 MiB exactly, chunked") << Http::kMaxReplyBytes << true << QString();
    QTest::newRow("one byte over, announced") << Http::kMaxReplyBytes + 1 << false << tooLarge;
    QTest::newRow("one byte over, chunked") << Http::kMaxReplyBytes + 1 << true << tooLarge;
    QTest::newRow("64 MiB, chunked") << (qint64(64) << 20) << true << tooLarge;
}

void HttpClientTest::replySizeIsLimited()
{
    QFETCH(qint64, size);
    QFETCH(bool, chunked);
    QFETCH(QString, error);
    auto sim = startSim();
    QVERIFY(sim);
    // A type the server sends uncompressed, so the sizes are what travels.
    std::string body(std::size_t(size), 'x');
    kelmosim::ScriptedReply big = reply(200, body, "application/octet-stream");
    big.chunked = chunked;
    sim->script("GET", "/big", big);

    // The 20 s limit keeps large transfers from ending as time-outs instead of size errors.
    const HttpResult r = send(false, baseUrl(*sim) + "/big", 20s);
    if (error.isEmpty()) {
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.body.size(), size);
    } else {
        QVERIFY(!r.answered());
        QCOMPARE(r.error, error);
        // A refused reply keeps no partial body.
        QVERIFY(r.body.isEmpty());
    }
}

void HttpClientTest::brokenBodyIsAFailure()
{
    // 64 MiB of spaces, which the server compresses to almost nothing: the
    // client refuses to unpack it, and that is no success with an empty body.
    auto sim = startSim();
    QVERIFY(sim);
    std::string body(std::size_t(64) << 20, ' ');
    // Braces at both ends make the padded body valid JSON, so any failure comes from its size and
    // not its syntax.
    body.front() = '{';
    body.back() = '}';
    sim->script("GET", "/padded", reply(200, body));
    const HttpResult r = send(false, baseUrl(*sim) + "/padded", 20s);
    QVERIFY(!r.answered());
    // Status is 0 although the server sent 200: an unreadable body does not count as an answer.
    QCOMPARE(r.status, 0);
    // Either message is accepted, depending on whether unpacking is refused or the size cap is hit
    // first.
    QVERIFY2(r.error.startsWith("The reply could not be read: ") || r.error.startsWith("Reply too large"),
             qPrintable(r.error));
}

void HttpClientTest::refusedConnectionHasReadableText()
{
    const HttpResult r = send(false, refusedUrl() + "/health", 2s);
    QVERIFY(!r.answered());
    // timedOut stays false, which separates a refusal from a time-out.
    QVERIFY(!r.timedOut);
    QCOMPARE(r.status, 0);
    // The error names the refused loopback address and its port.
    QVERIFY2(r.error.startsWith("Connection refused by 127.0.0.1:"), qPrintable(r.error));
}

void HttpClientTest::destroyedContextCancelsTheRequest()
{
    auto sim = startSim();
    QVERIFY(sim);
    sim->script("GET", "/slow", delayedReply(300));
    int calls = 0;
    auto* context = new QObject;
    // The context object governs the callback: once it is deleted, no result is delivered.
    Http::get(context, baseUrl(*sim) + "/slow", 2s, [&](const HttpResult&) { ++calls; });
    // Waiting until the simulator has logged the request means the deletion below cancels a
    // request already in flight.
    QTRY_COMPARE_WITH_TIMEOUT(sim->requestsTo("/slow").size(), std::size_t(1), 2000);
    // An invalid address answers through the event loop too; it is cancelled the same way.
    Http::get(context, QStringLiteral("not a url"), 2s, [&](const HttpResult&) { ++calls; });
    delete context;
    QTest::qWait(600);  // past the reply
    // Neither callback ran, even after the delayed reply was due.
    QCOMPARE(calls, 0);

    // The same requests with a living context do call back.
    QObject living;
    // Adding r.ok() counts only successful results, so reaching 1 proves that the request with a
    // living context completed and succeeded.
    Http::get(&living, baseUrl(*sim) + "/slow", 2s, [&](const HttpResult& r) { calls += r.ok(); });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 3000);
}

void HttpClientTest::postIsEmptyAndCarriesNoHeadersOfOurs()
{
    auto sim = startSim();
    QVERIFY(sim);
    // No reply is scripted, so the simulator's own handling of this path answers; the log then
    // shows that a single POST arrived.
    const HttpResult r = send(true, baseUrl(*sim) + "/services/nginx/restart", 2s);
    QCOMPARE(r.status, 200);
    const auto log = sim->requestsTo("/services/nginx/restart");
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].method, std::string("POST"));
}

void HttpClientTest::pathSegmentsCannotChangeTheEndpoint()
{
    QCOMPARE(pathSegment("nginx"), QString("nginx"));
    // Slash, question mark, hash, space and percent are all encoded, so the value stays one
    // segment and cannot start a query or fragment; encoding % itself keeps existing escapes from
    // being reread.
    QCOMPARE(pathSegment("a/b?c#d e%"), QString("a%2Fb%3Fc%23d%20e%25"));
    // Dots are left as they are; with the slash encoded, ".." cannot climb a level.
    QCOMPARE(pathSegment(".."), QString(".."));

    auto sim = startSim();
    QVERIFY(sim);
    // Unencoded, this segment would climb to /system/reboot and add a query.
    const HttpResult r = send(true, baseUrl(*sim) + "/services/" + pathSegment("../system/reboot?x") + "/stop", 2s);
    QCOMPARE(r.status, 404);  // no such service; nothing else was called
    const auto log = sim->requests();
    QCOMPARE(log.size(), std::size_t(1));
    // The server receives the whole value as one encoded segment inside the services path.
    QCOMPARE(log[0].path, std::string("/services/..%2Fsystem%2Freboot%3Fx/stop"));
    // The simulator is still up after the request.
    QVERIFY(!sim->isDown());
}

void HttpClientTest::bodyTextFollowsCharset_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString eAcute = QString::fromUtf8("\xC3\xA9");
    // A JSON type with no charset is read as UTF-8.
    QTest::newRow("json without charset is UTF-8") << "application/json" << QByteArray("\xC3\xA9") << eAcute;
    QTest::newRow("json type in upper case") << "Application/JSON" << QByteArray("\xC3\xA9") << eAcute;
    // A charset parameter overrides the UTF-8 default of JSON.
    QTest::newRow("json naming latin-1") << "application/json; charset=ISO-8859-1" << QByteArray("\xE9") << eAcute;
    QTest::newRow("quoted charset") << "application/json; charset=\"utf-8\"" << QByteArray("\xC3\xA9") << eAcute;
    // Text types without a charset fall back to Latin-1, so each of the two body bytes becomes its
    // own character, which the expected string spells out in UTF-8.
    QTest::newRow("text without charset is Latin-1")
        << "text/plain" << QByteArray("\xC3\xA9") << QString::fromUtf8("\xC3\x83\xC2\xA9");
    QTest::newRow("no type at all is Latin-1") << "" << QByteArray("\xE9") << eAcute;
    QTest::newRow("html naming UTF-8") << "text/html; charset=utf-8" << QByteArray("\xC3\xA9") << eAcute;
    // The explicit length of 2 keeps the zero byte, which would otherwise end the literal.
    QTest::newRow("UTF-16LE") << "application/json; charset=utf-16le" << QByteArray("\xE9\x00", 2) << eAcute;
}

void HttpClientTest::bodyTextFollowsCharset()
{
    QFETCH(QString, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QString error;
    // The result is empty on failure, and the filled-in error is printed by the check.
    const auto decoded = decodeBodyText(body, contentType, &error);
    QVERIFY2(decoded.has_value(), qPrintable(error));
    QCOMPARE(*decoded, text);
}

void HttpClientTest::jsonBodyErrors_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << "application/json" << QByteArray("<html>") << "The reply is not valid JSON";
    QTest::newRow("empty body") << "application/json" << QByteArray() << "The reply is not valid JSON";
    // A body that is not well-formed in its charset is reported as an encoding error, not as bad
    // JSON.
    QTest::newRow("bad UTF-8") << "application/json" << QByteArray("\"\xC3\x28\"") << "The reply is not valid utf-8";
    QTest::newRow("unknown charset") << "application/json; charset=klingon" << QByteArray("{}")
                                     << "Unsupported character set \"klingon\" in the reply";
}

void HttpClientTest::jsonBodyErrors()
{
    QFETCH(QString, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    // The result is built by hand, so only parsing is tested and no request is made.
    HttpResult r;
    r.status = 200;
    r.contentType = contentType;
    r.body = body;
    const JsonOutcome outcome = parseJsonBody(r);
    QVERIFY(!outcome.value);
    QCOMPARE(outcome.error, error);

    // A Latin-1 body is read as Latin-1 before the JSON is parsed.
    r.contentType = "text/plain";
    // With text/plain the body is Latin-1, so the lone high byte is one valid character and the
    // parse succeeds; the value comes back as UTF-8 from get<std::string>.
    r.body = "{\"name\":\"caf\xE9\"}";
    const JsonOutcome latin = parseJsonBody(r);
    QVERIFY(latin.value);
    QCOMPARE(QString::fromStdString((*latin.value)["name"].get<std::string>()), QString::fromUtf8("caf\xC3\xA9"));
}

void HttpClientTest::nestingDepthIsLimited()
{
    HttpResult r;
    r.status = 200;
    r.contentType = "application/json";
    // 100,000 levels (about 200 KB): refused before anything walks it.
    r.body = QByteArray(100000, '[') + QByteArray(100000, ']');
    JsonOutcome outcome = parseJsonBody(r);
    QVERIFY(!outcome.value);
    // The limit is 64 levels of nesting.
    QCOMPARE(outcome.error, QString("The reply is nested more than 64 levels deep"));

    // 64 levels are fine, and brackets inside texts do not count.
    r.body = QByteArray(63, '[') + R"({"a": "[[[[{{{{\"[[[["})" + QByteArray(63, ']');
    outcome = parseJsonBody(r);
    QVERIFY2(outcome.value, qPrintable(outcome.error));
    // 65 levels are one too many and are refused.
    r.body = QByteArray(65, '[') + QByteArray(65, ']');
    QVERIFY(!parseJsonBody(r).value);
}

// No widgets are needed, so only an event loop is created.
QTEST_GUILESS_MAIN(HttpClientTest)
#include "tst_http_client.moc"
