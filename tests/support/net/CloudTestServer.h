#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::test
{
    /** A stand-in for the maker's cloud and update services on 127.0.0.1 (port 0, read back).
        It speaks the cloud protocol (find, list, load, del, save) at
        /Products/Velmora/cloud/cloud.asp and answers /verifyversion.asp with its version, keeps
        the stored files in memory, and records every request byte for byte. A handler may answer
        a request instead: any status, extra header lines and body, after a delay, trickled at a
        few bytes a second, cut short of its announced length, or never (the connection is held
        until the server stops). Each
        connection is served on a thread of its own.

        A handler is forgotten when the test ends (the shared server listens to the test runner),
        and never while a connection thread is inside it. A handler that refers to variables of
        the test's body is set with useHandler, whose scope forgets it before they go.
    */
    class CloudTestServer
    {
    public:
        struct Request
        {
            std::string raw;      // every byte received, head and body
            std::string method;   // "GET", "POST"
            std::string target;   // as on the request line
            std::string path;     // target up to "?"
            std::string query;    // target after "?"
            std::string body;

            /** The value of a name in the query (GET) or the body (POST), decoded ("+" a blank). */
            std::string param (const std::string& name) const;
        };

        struct Reply
        {
            int status = 200;
            std::string body;
            int delayMs = 0;
            bool neverAnswer = false;
            std::string extraHeaders;        // whole lines, each ending with "\r\n"
            int bytesPerSecond = 0;          // above 0: the body is sent at this rate
            bool sendLength = true;          // false: no Content-Length, the body ends with the connection
            int cutAfterBytes = -1;          // 0 or more: only this many body bytes are sent (the
                                             // whole length still announced), then the connection closes
            std::shared_ptr<const std::string> sharedBody;   // when set, sent instead of body, never
                                                             // copied: a large reply starts at once
        };

        struct StoredFile
        {
            int id = 0;
            int type = 1;
            std::string fileName, notes, user, device, date, data;
        };

        /** Answers instead of the protocol when it returns a reply. */
        using Handler = std::function<std::optional<Reply> (const Request&)>;

        CloudTestServer();
        ~CloudTestServer();

        /** The one server of this test process, started at the first call, which also points
            VELMORA_SERVER_BASE_URL at it (the program reads it once); reset() at every call and
            at the end of every test.
        */
        static CloudTestServer& shared();

        /** Forgets files, requests, handler, user name and version ("1.0.0"); returns once no
            connection thread is inside the handler.
        */
        void reset();

        /** Listens on a free loopback port; false when it could not. */
        bool start();
        void stop();

        int port() const { return listenPort; }

        /** "http://127.0.0.1:<port>/": the base address to give the program. */
        std::string baseUrl() const;

        void setHandler (Handler newHandler);

        /** Forgets the handler it set when it goes (unless another was set since), waiting for
            a connection thread that is inside it.
        */
        class HandlerScope
        {
        public:
            HandlerScope (CloudTestServer& s, unsigned long long id) : server (&s), handlerId (id) {}
            HandlerScope (HandlerScope&& other) noexcept : server (std::exchange (other.server, nullptr)), handlerId (other.handlerId) {}
            HandlerScope& operator= (HandlerScope&&) = delete;
            ~HandlerScope();

        private:
            CloudTestServer* server;
            unsigned long long handlerId;
        };

        /** Sets the handler for as long as the returned scope lives. */
        [[nodiscard]] HandlerScope useHandler (Handler newHandler);
        void setUserName (const std::string& name);
        void setVersion (const std::string& version);
        void addFile (const StoredFile& file);
        std::vector<StoredFile> files();

        std::vector<Request> requests();
        size_t requestCount();

        /** How many answers have been sent whole. */
        size_t answersSent() const { return answered; }

        /** How many body bytes of answers sent slowly the clients' sockets have taken; it stops
            growing at once when a client leaves (the next send but one to it fails).
        */
        size_t bytesTrickled() const { return trickled; }

        /** Decodes %XX and "+" as the services do. */
        static std::string decode (const std::string& text);

    private:
        void acceptLoop();
        void serve (int connection);
        void sendReply (int connection, const Reply& reply);
        Reply answer (const Request& request);

        std::mutex lock;   // guards everything below that the connection threads share
        Handler handler;
        unsigned long long handlerId = 0;   // counts the handlers set
        std::string userName;
        std::string version = "1.0.0";
        std::vector<StoredFile> stored;
        int nextId = 1;
        std::vector<Request> recorded;

        std::vector<std::thread> connectionThreads;   // joined by stop
        std::thread acceptThread;
        std::atomic<bool> stopping { false };
        std::atomic<size_t> answered { 0 };
        std::atomic<size_t> trickled { 0 };
        int listenFd = -1;
        int listenPort = 0;
    };
}
