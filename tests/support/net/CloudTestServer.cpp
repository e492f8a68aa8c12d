/*
 * Runs a loopback HTTP server that answers the cloud and version-check protocol from in-memory
 * state, or through a test-supplied handler. An accept thread polls the listening socket and
 * starts one thread per connection. Each connection thread reads one request, records it, and
 * takes a reply from the handler or from answer(). It then waits out any delay and sends the
 * reply, whole or slowly. The mutex guards the shared state; handlers and answer() run with it
 * held, which is how reset() and HandlerScope know no handler is running. stop() joins every
 * thread before the socket closes.
 */
#include "tests/support/net/CloudTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <sstream>
#include <string_view>

namespace velmora::test
{

namespace
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::string lowerCase (std::string text)
    {
        for (auto& c : text)
            c = (char) std::tolower ((unsigned char) c);

        return text;
    }

    // The list reply puts these values inside double-quoted attributes, so the four characters
    // that would break that markup are replaced; an apostrophe is left as it is.
    std::string xmlEscape (const std::string& text)
    {
        std::string out;

        for (char c : text)
        {
            switch (c)
            {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                default:  out += c; break;
            }
        }

        return out;
    }

    // Unlisted codes still get a reason phrase, so the status line always has three parts.
    std::string reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default:  return "Status";
        }
    }

    /** Sends the two parts as one stream of bytes, as few calls as the socket takes, never
        copying them: a head and a large body leave together, as one write would send them.
    */
    bool sendAll (int fd, std::string_view first, std::string_view second = {})
    {
        while (! first.empty() || ! second.empty())
        {
            iovec parts[2] = { { const_cast<char*> (first.data()), first.size() },
                               { const_cast<char*> (second.data()), second.size() } };
            msghdr message {};
            message.msg_iov = parts;
            message.msg_iovlen = 2;
            // MSG_NOSIGNAL turns a write to a client that went away into a failed call instead of
            // a SIGPIPE.
            const auto n = ::sendmsg (fd, &message, MSG_NOSIGNAL);

            if (n <= 0)
                return false;

            // A short send may end inside either part. For example, with a 4-byte head, 10 bytes
            // sent drops all of the head and the first 6 bytes of the body.
            const auto fromFirst = std::min ((size_t) n, first.size());
            first.remove_prefix (fromFirst);
            second.remove_prefix ((size_t) n - fromFirst);
        }

        return true;
    }
}

std::string CloudTestServer::decode (const std::string& text)
{
    std::string out;

    for (size_t i = 0; i < text.size(); ++i)
    {
        // With "a+b%2Cc" this gives "a b,c". A '%' without two hex digits after it, such as a
        // trailing "%4", is copied as it stands.
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit ((unsigned char) text[i + 1])
                 && std::isxdigit ((unsigned char) text[i + 2]))
        {
            out += (char) std::stoi (text.substr (i + 1, 2), nullptr, 16);
            i += 2;
        }
        else
            out += text[i];
    }

    return out;
}

std::string CloudTestServer::Request::param (const std::string& name) const
{
    // A POST reads its form fields from the body and any other method reads them from the query.
    // The first pair whose decoded name matches wins; a name with no '=' gives an empty value, and
    // so does a missing name.
    std::istringstream pairs (method == "POST" ? body : query);
    std::string pair;

    while (std::getline (pairs, pair, '&'))
    {
        const auto equals = pair.find ('=');

        if (decode (pair.substr (0, equals)) == name)
            return equals == std::string::npos ? std::string() : decode (pair.substr (equals + 1));
    }

    return {};
}

CloudTestServer::CloudTestServer() = default;

namespace
{
    /** Resets the shared server when a test ends, so that no handler outlives the test whose
        variables it may refer to.
    */
    struct ResetAtTestEnd : public ::testing::EmptyTestEventListener
    {
        explicit ResetAtTestEnd (CloudTestServer& s) : server (s) {}
        void OnTestEnd (const ::testing::TestInfo&) override { server.reset(); }
        CloudTestServer& server;
    };
}

CloudTestServer& CloudTestServer::shared()
{
    static CloudTestServer server;

    // Start is tried only while no socket is listening, so the environment variable and the
    // listener are each set once after a successful start; a failed start is tried again on the
    // next call.
    if (server.listenFd < 0 && server.start())
    {
        setenv ("VELMORA_SERVER_BASE_URL", server.baseUrl().c_str(), 1);
        // The runner owns its listeners; the server outlives every test.
        ::testing::UnitTest::GetInstance()->listeners().Append (std::make_unique<ResetAtTestEnd> (server).release());
    }

    // Every caller starts from a clean state, even when an earlier test left files or a handler
    // behind.
    server.reset();
    return server;
}

void CloudTestServer::reset()
{
    // Holding the lock means no connection thread is inside a handler while it is cleared.
    std::lock_guard<std::mutex> sl (lock);
    handler = nullptr;
    userName.clear();
    version = "1.0.0";
    stored.clear();
    nextId = 1;
    recorded.clear();
    answered = 0;
    trickled = 0;
}

CloudTestServer::~CloudTestServer()
{
    stop();
}

bool CloudTestServer::start()
{
    // SOCK_CLOEXEC keeps the socket from leaking into child processes the tests start.
    listenFd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenFd < 0)
        return false;

    int yes = 1;
    ::setsockopt (listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;

    if (::bind (listenFd, (sockaddr*) &address, sizeof (address)) != 0 || ::listen (listenFd, 16) != 0)
        return false;

    socklen_t length = sizeof (address);
    ::getsockname (listenFd, (sockaddr*) &address, &length);
    listenPort = ntohs (address.sin_port);

    // The thread starts only after listenPort is known, so baseUrl() is right as soon as start
    // returns.
    acceptThread = std::thread ([this] { acceptLoop(); });
    return true;
}

void CloudTestServer::stop()
{
    // Each polling loop checks this flag within about 50 ms, so the joins below do not hang on a
    // held or slow reply.
    stopping = true;

    // The accept thread is joined first so that no new connection thread can be added after the
    // list is swapped out.
    if (acceptThread.joinable())
        acceptThread.join();

    std::vector<std::thread> threads;

    {
        std::lock_guard<std::mutex> sl (lock);
        threads.swap (connectionThreads);
    }

    for (auto& t : threads)
        t.join();

    if (listenFd >= 0)
        ::close (listenFd);

    listenFd = -1;
    // Cleared after all the joins, so the server can be started again.
    stopping = false;
}

std::string CloudTestServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string (listenPort) + "/";
}

void CloudTestServer::setHandler (Handler newHandler)
{
    std::lock_guard<std::mutex> sl (lock);
    handler = std::move (newHandler);
    // Bumping the id makes any live HandlerScope see that its handler was replaced, so that
    // scope's destructor leaves this one alone.
    ++handlerId;
}

CloudTestServer::HandlerScope CloudTestServer::useHandler (Handler newHandler)
{
    std::lock_guard<std::mutex> sl (lock);
    handler = std::move (newHandler);
    return HandlerScope (*this, ++handlerId);
}

CloudTestServer::HandlerScope::~HandlerScope()
{
    if (server == nullptr)
        return;

    // Handlers run under the lock, so none is inside this one once it is taken.
    std::lock_guard<std::mutex> sl (server->lock);

    // The ids match only when no other handler was set after this scope's own.
    if (server->handlerId == handlerId)
        server->handler = nullptr;
}

void CloudTestServer::setUserName (const std::string& name)
{
    std::lock_guard<std::mutex> sl (lock);
    userName = name;
}

void CloudTestServer::setVersion (const std::string& newVersion)
{
    std::lock_guard<std::mutex> sl (lock);
    version = newVersion;
}

void CloudTestServer::addFile (const StoredFile& file)
{
    std::lock_guard<std::mutex> sl (lock);
    stored.push_back (file);
    // Later saves get ids above any added file's id; adding id 7 makes the next save id 8.
    nextId = std::max (nextId, file.id + 1);
}

std::vector<CloudTestServer::StoredFile> CloudTestServer::files()
{
    std::lock_guard<std::mutex> sl (lock);
    return stored;
}

std::vector<CloudTestServer::Request> CloudTestServer::requests()
{
    std::lock_guard<std::mutex> sl (lock);
    return recorded;
}

size_t CloudTestServer::requestCount()
{
    std::lock_guard<std::mutex> sl (lock);
    return recorded.size();
}

void CloudTestServer::acceptLoop()
{
    while (! stopping)
    {
        pollfd p { listenFd, POLLIN, 0 };

        // The 50 ms timeout is what lets the loop notice stopping when no client connects.
        if (::poll (&p, 1, 50) <= 0)
            continue;

        const int connection = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection < 0)
            continue;

        // stop() swaps the thread list out under the same lock.
        std::lock_guard<std::mutex> sl (lock);
        connectionThreads.emplace_back ([this, connection] { serve (connection); });
    }
}

void CloudTestServer::serve (int connection)
{
    Request request;
    std::string& raw = request.raw;
    size_t headEnd = std::string::npos;
    size_t contentLength = 0;
    bool continued = false;

    // Reads the head, then as many body bytes as it announces.
    while (! stopping)
    {
        // The 4 counts the "\r\n\r\n" that ends the head; reading stops once the announced body
        // has arrived.
        if (headEnd != std::string::npos && raw.size() >= headEnd + 4 + contentLength)
            break;

        pollfd p { connection, POLLIN, 0 };

        if (::poll (&p, 1, 50) <= 0)
            continue;

        char buffer[4096];
        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n <= 0)
            break;

        raw.append (buffer, (size_t) n);

        if (headEnd == std::string::npos && (headEnd = raw.find ("\r\n\r\n")) != std::string::npos)
        {
            // The head is lowercased so header names match in any case. The 17 skips
            // "\r\ncontent-length:" to reach the number.
            const auto head = lowerCase (raw.substr (0, headEnd));
            const auto lengthAt = head.find ("\r\ncontent-length:");

            if (lengthAt != std::string::npos)
                contentLength = (size_t) std::stoul (head.substr (lengthAt + 17));

            // A client that sends this header waits for the interim answer before sending the
            // body. The flag keeps it to one such answer.
            if (! continued && head.find ("\r\nexpect: 100-continue") != std::string::npos)
            {
                continued = true;
                sendAll (connection, "HTTP/1.1 100 Continue\r\n\r\n");
            }
        }
    }

    // A connection that closed or stopped before a full head is dropped unanswered and is not
    // recorded.
    if (headEnd == std::string::npos)
    {
        ::close (connection);
        return;
    }

    const auto requestLine = raw.substr (0, raw.find ("\r\n"));
    const auto firstBlank = requestLine.find (' ');
    const auto secondBlank = requestLine.find (' ', firstBlank + 1);
    request.method = requestLine.substr (0, firstBlank);
    request.target = requestLine.substr (firstBlank + 1, secondBlank - firstBlank - 1);
    const auto questionMark = request.target.find ('?');
    request.path = request.target.substr (0, questionMark);
    request.query = questionMark == std::string::npos ? std::string() : request.target.substr (questionMark + 1);
    request.body = raw.substr (headEnd + 4);

    Reply reply;

    {
        std::lock_guard<std::mutex> sl (lock);
        // Recorded before the handler runs, so requests() includes requests the handler holds or
        // never answers.
        recorded.push_back (request);

        std::optional<Reply> own;

        if (handler != nullptr)
            own = handler (request);

        // A handler that returns no reply leaves the request to the built-in protocol.
        reply = own.has_value() ? std::move (*own) : answer (request);
    }

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (reply.delayMs);

    // Sleeping in 10 ms steps lets stop() end even a neverAnswer reply promptly.
    while (! stopping && (reply.neverAnswer || std::chrono::steady_clock::now() < until))
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    if (! stopping)
        sendReply (connection, reply);

    ::shutdown (connection, SHUT_RDWR);
    ::close (connection);
}

void CloudTestServer::sendReply (int connection, const Reply& reply)
{
    // The shared body, when present, is only referred to; it is not copied.
    const auto& whole = reply.sharedBody != nullptr ? *reply.sharedBody : reply.body;
    const auto head = "HTTP/1.1 " + std::to_string (reply.status) + " " + reasonFor (reply.status) + "\r\n"
                    + "Content-Type: text/plain; charset=utf-8\r\n" + reply.extraHeaders
                    + (reply.sendLength ? "Content-Length: " + std::to_string (whole.size()) + "\r\n" : std::string())
                    + "Connection: close\r\n\r\n";

    // What is sent of the body: all of it, or the part before the cut; a large body is never copied.
    const auto bodySize = reply.cutAfterBytes >= 0 ? std::min ((size_t) reply.cutAfterBytes, whole.size()) : whole.size();
    const std::string_view body (whole.data(), bodySize);

    if (reply.bytesPerSecond <= 0)
    {
        // Only a send that completes is counted in answersSent().
        if (sendAll (connection, head, body))
            ++answered;

        return;
    }

    if (! sendAll (connection, head))
        return;

    // A slice every 50 ms, or one byte at a time at rates below 20 bytes a second; a client that
    // went away ends it (the send fails).
    const size_t slice = (size_t) std::max (1, reply.bytesPerSecond / 20);
    const auto interval = std::chrono::milliseconds (std::max (50, 1000 / reply.bytesPerSecond));
    auto next = std::chrono::steady_clock::now();

    for (size_t sent = 0; sent < body.size() && ! stopping;)
    {
        const auto part = body.substr (sent, slice);   // a view

        if (! sendAll (connection, part))
            return;

        sent += part.size();
        trickled += part.size();
        // Steps are scheduled from the previous deadline, not from the time the send ended, so the
        // average rate holds.
        next += interval;

        while (! stopping && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    if (! stopping)
        ++answered;
}

CloudTestServer::Reply CloudTestServer::answer (const Request& request)
{
    Reply reply;

    if (request.path == "/verifyversion.asp")
    {
        reply.body = version;
        return reply;
    }

    // Any other path gets a 404 with a small HTML body.
    if (request.path != "/Products/Velmora/cloud/cloud.asp")
    {
        reply.status = 404;
        reply.body = "<html>not found</html>";
        return reply;
    }

    const auto action = request.param ("a");

    if (action == "find")
    {
        reply.body = userName;
    }
    else if (action == "list")
    {
        // atoi gives 0 for a missing or non-numeric type, which matches only files stored with
        // type 0.
        const int type = std::atoi (request.param ("ftp").c_str());
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FILELIST>\n";

        for (auto& f : stored)
            if (f.type == type)
                reply.body += "  <FILE ID=\"" + std::to_string (f.id) + "\" FileName=\"" + xmlEscape (f.fileName)
                            + "\" FileNotes=\"" + xmlEscape (f.notes) + "\" UserName=\"" + xmlEscape (f.user)
                            + "\" DeviceID=\"" + xmlEscape (f.device) + "\" Date=\"" + xmlEscape (f.date) + "\"/>\n";

        reply.body += "</FILELIST>\n";
    }
    else if (action == "load" || action == "del")
    {
        // An unknown id leaves the error text as the reply.
        const int id = std::atoi (request.param ("fid").c_str());
        reply.body = "***ERROR***";

        for (auto it = stored.begin(); it != stored.end(); ++it)
        {
            if (it->id != id)
                continue;

            if (action == "load")
            {
                reply.body = it->data;
            }
            else if (it->device == request.param ("did"))
            {
                stored.erase (it);
                reply.body = "The file has been deleted.";
            }

            // The break also keeps the loop from using the iterator that erase made invalid.
            break;
        }
    }
    else if (action == "save")
    {
        // The date is day/month/year from local time, with the numbers not padded.
        const auto now = std::time (nullptr);
        std::tm local {};
        ::localtime_r (&now, &local);

        StoredFile file;
        // Every save gets a new id, and nextId stays above all stored ids.
        file.id = nextId++;
        file.type = std::atoi (request.param ("ftp").c_str());
        file.fileName = request.param ("fnm");
        file.notes = request.param ("fnt");
        file.user = request.param ("unm");
        file.device = request.param ("did");
        file.date = std::to_string (local.tm_mday) + "/" + std::to_string (local.tm_mon + 1) + "/"
                  + std::to_string (local.tm_year + 1900);
        file.data = request.param ("fdt");
        stored.push_back (file);
        reply.body = "Your file has been uploaded.";
    }
    else
    {
        reply.body = "***ERROR***";
    }

    return reply;
}

} // namespace velmora::test
