#!/usr/bin/env python3
"""Serves the built page as a web host should: the brotli or gzip copy made at build time when the browser
takes it (with Content-Encoding), WebAssembly as application/wasm, hashed files cached for a year and the
page, its manifest and its service worker always asked again.
    serve.py DIRECTORY PORT [BIND]"""
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
# Files whose names change with their content; everything else is revalidated on every visit.
HASHED = (".wasm", ".data", ".js")


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return None
        name = os.path.basename(path)
        ext = os.path.splitext(name)[1]
        accepted = self.headers.get("Accept-Encoding", "")
        body, encoding = path, None
        for suffix, coding in ((".br", "br"), (".gz", "gzip")):
            if coding in accepted and os.path.isfile(path + suffix):
                body, encoding = path + suffix, coding
                break
        f = open(body, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        hashed = ext in HASHED and name.count(".") >= 2 and name != "sw.js"
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if hashed else "no-cache")
        self.end_headers()
        return f


def main():
    directory, port = sys.argv[1], int(sys.argv[2])
    bind = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    handler = lambda *a, **k: Handler(*a, directory=directory, **k)
    http.server.ThreadingHTTPServer((bind, port), handler).serve_forever()


if __name__ == "__main__":
    main()
