// Serves a remote-configuration document from a file so a developer can retune the game live:
// edit the file, restart the game (or let it fetch again) and the new values are in force.
//
//   rumblow_remote_config_server assets/remote/defaults.json [--port 8089] [--host 127.0.0.1]
//   then set "remote_config_url": "http://127.0.0.1:8089/config" in a --settings file.
//
// The file is read on every request; a file that is not a valid document is answered with 500
// (the game then falls back to its cache), never half-served.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/remote/RemoteConfigDocument.h"
#include "platform/storage/FileStore.h"

int main(int argc, char** argv) {
    std::string file, host = "127.0.0.1";
    int port = 8089;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
        else if (arg == "--host" && i + 1 < argc) host = argv[++i];
        else if (file.empty() && arg[0] != '-') file = arg;
        else {
            std::fprintf(stderr, "usage: %s DOCUMENT.json [--port N] [--host ADDRESS]\n", argv[0]);
            return 2;
        }
    }
    if (file.empty() || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: %s DOCUMENT.json [--port N] [--host ADDRESS]\n", argv[0]);
        return 2;
    }

    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.Get("/config", [&](const httplib::Request& req, httplib::Response& res) {
        const auto read = engine::storage::ReadWholeFile(file);
        std::string error = read.exists ? read.error : "missing";
        if (read.ok && engine::remote::RemoteConfigDocument::Parse(read.text, error)) {
            res.set_content(read.text, "application/json");
            std::printf("served %s to user %s\n", file.c_str(), req.get_header_value("X-Rumblow-User-Id").c_str());
        } else {
            res.status = 500;
            res.set_content("{}", "application/json");
            std::printf("not serving %s: %s\n", file.c_str(), error.c_str());
        }
        std::fflush(stdout);
    });
    std::printf("serving %s at http://%s:%d/config\n", file.c_str(), host.c_str(), port);
    std::fflush(stdout);
    if (!server.listen(host.c_str(), port)) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    return 0;
}
