/*
 * Sends signed requests to one S3 bucket through a single curl easy handle that is reused for
 * every request. Put, Head, Get, Delete, Object and Bucket each build a path from the
 * percent-encoded key and a query list, add a Content-MD5 where the body calls for it, and hand
 * off to Perform. Perform resets the handle, builds the URL and header lines, lets libcurl sign
 * them with SigV4, and gathers the status, lower-cased headers and body into an S3Response. Curl's
 * global setup runs once per process before the first handle is made. A failed transfer leaves
 * status 0 with transportError set; errorCode and Describe turn an XML error body into short text.
 */
#include "archive/S3Client.h"

#include "resources/StringTable.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace {

// Curl's write callback: appends each chunk to the QByteArray given as WRITEDATA. Returning the
// full size*count tells curl every byte was taken; a smaller count would make curl abort the
// transfer.
size_t CollectBody(char *data, size_t size, size_t count, void *to)
{
    static_cast<QByteArray *>(to)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// Curl's header callback, called once per line, including the status line and the closing blank
// line. Names are lower-cased, so "Content-Length: 12" is stored as "content-length" -> "12", and
// header("content-length") finds it. A repeated name keeps its last value.
size_t CollectHeader(char *data, size_t size, size_t count, void *to)
{
    auto *headers = static_cast<QMap<QByteArray, QByteArray> *>(to);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    // A new status line (after "100 Continue") starts the headers anew.
    if (line.startsWith("HTTP/"))
        headers->clear();
    // Lines with no colon, or a colon first, are not stored; this drops the status line and the
    // blank line.
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        headers->insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    return size * count;
}

// curl_global_init must run before any curl_easy_init. call_once makes S3Clients built on several
// threads run it exactly once.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}

// The Error root is entered rather than skipped, so the loop goes on to its children. Any other
// element is skipped whole, so a nested element cannot be taken for the code. For
// "<Error><Code>NoSuchKey</Code>...</Error>" this gives "NoSuchKey". An empty or non-XML body
// gives an empty string.
QString S3Response::errorCode() const
{
    QXmlStreamReader xml(body);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Error"))
            continue;
        if (xml.name() == QLatin1String("Code"))
            return xml.readElementText();
        xml.skipCurrentElement();
    }
    return QString();
}

// For example, a 404 answer to HEAD has no body and gives "HTTP 404", while a 403 with an XML code
// gives "HTTP 403 <code>".
QString S3Response::Describe() const
{
    if (!answered())
        return transportError;
    const QString code = errorCode();
    return code.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("HTTP %1 %2").arg(status).arg(code);
}

S3Client::S3Client(const ArchiveSettings &settings)
    : m_settings(settings)
    , m_endpoint(settings.endpoint)
{
    // Chopping trailing slashes lets the URL join endpoint, '/' and bucket with exactly one slash.
    while (m_endpoint.endsWith(QLatin1Char('/')))
        m_endpoint.chop(1);
    GlobalInit();
    // This can stay null; Perform then answers with status 0 and a transport error instead of
    // calling curl.
    m_curl = curl_easy_init();
}

S3Client::~S3Client()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

// '/' stays unencoded so the key's segments remain path segments: "35012345/a b.jpg" becomes
// "35012345/a%20b.jpg".
QByteArray S3Client::EncodeKey(const QString &key)
{
    return QUrl::toPercentEncoding(key, "/");
}

// The query is taken by value, so sorting leaves the caller's list alone. Pairs sort by name, then
// by value: {versionId=v, prefix=p} gives "prefix=p&versionId=v". An empty value gives
// "retention=".
QByteArray S3Client::EncodeQuery(S3Query query)
{
    std::sort(query.begin(), query.end());
    QByteArray out;
    for (const auto &[name, value] : query) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QByteArray S3Client::Sha256Hex(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

QByteArray S3Client::Md5Base64(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Md5).toBase64();
}

// A caller's Content-MD5 is matched by name regardless of case, so only one such header is sent.
S3Response S3Client::Put(const QString &key, const QByteArray &body, const S3Headers &headers)
{
    S3Headers all = headers;
    const bool given = std::any_of(all.begin(), all.end(), [](const auto &h) {
        return h.first.compare("content-md5", Qt::CaseInsensitive) == 0;
    });
    if (!given)
        all.append({"Content-MD5", Md5Base64(body)});
    return Perform("PUT", '/' + EncodeKey(key), {}, body, all, false);
}

// noBody makes Perform set CURLOPT_NOBODY, which is how curl sends HEAD. An empty versionId
// addresses the latest version.
S3Response S3Client::Head(const QString &key, const QString &versionId)
{
    S3Query query;
    if (!versionId.isEmpty())
        query.append({QStringLiteral("versionId"), versionId});
    return Perform("HEAD", '/' + EncodeKey(key), query, QByteArray(), {}, true);
}

S3Response S3Client::Get(const QString &key, const QString &versionId)
{
    S3Query query;
    if (!versionId.isEmpty())
        query.append({QStringLiteral("versionId"), versionId});
    return Perform("GET", '/' + EncodeKey(key), query, QByteArray(), {}, false);
}

S3Response S3Client::Delete(const QString &key, const QString &versionId, const S3Headers &headers)
{
    S3Query query;
    if (!versionId.isEmpty())
        query.append({QStringLiteral("versionId"), versionId});
    return Perform("DELETE", '/' + EncodeKey(key), query, QByteArray(), headers, false);
}

// The body's MD5 is added only for a non-empty body. Only "HEAD" is sent as a no-body request.
S3Response S3Client::Object(const char *method, const QString &key, const S3Query &query, const QByteArray &body,
                             const S3Headers &headers)
{
    S3Headers all = headers;
    if (!body.isEmpty())
        all.append({"Content-MD5", Md5Base64(body)});
    return Perform(method, '/' + EncodeKey(key), query, body, all, qstrcmp(method, "HEAD") == 0);
}

// An empty path makes the URL endpoint/bucket plus the query.
S3Response S3Client::Bucket(const char *method, const S3Query &query, const QByteArray &body, const S3Headers &headers)
{
    S3Headers all = headers;
    if (!body.isEmpty())
        all.append({"Content-MD5", Md5Base64(body)});
    return Perform(method, QByteArray(), query, body, all, false);
}

S3Response S3Client::Perform(const char *method, const QByteArray &path, const S3Query &query, const QByteArray &body,
                             const S3Headers &headers, bool noBody)
{
    S3Response response;
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl) {
        response.transportError = Txt(1027);
        return response;
    }
    // The reset clears every option left by the previous request (custom method, NOBODY, post
    // fields) while keeping the open connection, so each request starts from curl's defaults.
    curl_easy_reset(curl);
    QByteArray url = m_endpoint.toUtf8() + '/' + QUrl::toPercentEncoding(m_settings.bucket) + path;
    if (!query.isEmpty())
        url += '?' + EncodeQuery(query);

    // Each value is held here until the request is done.
    const QByteArray sigv4 = "aws:amz:" + m_settings.region.toUtf8() + ":s3";
    const QByteArray user = m_settings.accessKey.toUtf8();
    const QByteArray secret = m_settings.secretKey.toUtf8();
    const QByteArray ca = m_settings.caBundle.toLocal8Bit();
    QList<QByteArray> lines;
    lines << "x-amz-content-sha256: " + Sha256Hex(body);
    if (!m_settings.sessionToken.isEmpty())
        lines << "x-amz-security-token: " + m_settings.sessionToken.toUtf8();
    // (No "Expect:" line to switch off 100-continue: curl would sign the
    // empty header it then leaves out, and the signature would not match.)
    bool typed = false;
    for (const auto &[name, value] : headers) {
        lines << name + ": " + value;
        typed = typed || name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    if (!typed && !body.isEmpty())
        lines << "Content-Type: application/octet-stream";
    // curl_slist_append copies each string. The list is freed right after the transfer.
    curl_slist *list = nullptr;
    for (const QByteArray &line : lines)
        list = curl_slist_append(list, line.constData());

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // This keeps curl from using signals for its timeouts, so a request can run on a thread other
    // than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_AWS_SIGV4, sigv4.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 3xx comes back as the response's status.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    if (!ca.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    // A server that stops answering ends the request instead of hanging it.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // Together with the next line, this ends a transfer that moves less than 1 byte a second for
    // 60 seconds.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    // GET is curl's default method, so only other methods need CUSTOMREQUEST. A PUT with an empty
    // body still sets the post fields, so it goes out as an empty body rather than none.
    // POSTFIELDS points into body, which outlives the transfer.
    if (noBody) {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (qstrcmp(method, "GET") != 0) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
        if (!body.isEmpty() || qstrcmp(method, "PUT") == 0) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
    }
    // Zeroed so it reads as empty when curl writes nothing; the code then falls back to
    // curl_easy_strerror.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(list);
    // Partial headers and body from a failed transfer are dropped, so a status-0 response carries
    // only its error.
    if (code != CURLE_OK) {
        response.headers.clear();
        response.body.clear();
        response.transportError =
            Txt(1028).arg(m_endpoint, QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code)));
        return response;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    // A transfer that ends without an HTTP status still gets a transportError, so answered() ==
    // false always comes with text.
    if (response.status == 0)
        response.transportError = Txt(1029).arg(m_endpoint);
    return response;
}
