"""A mail server for the tests, on 127.0.0.1 only: aiosmtpd (Debian's python3-aiosmtpd) takes each message and
writes what arrived as JSON into a folder: the envelope, the decoded subject, the text and HTML bodies and each
attachment's bytes in base64. It prints its port on the first line of stdout and runs until its stdin closes.

  smtp_sink.py FOLDER [--refuse-rcpt TEXT] [--login USER:PASSWORD]
"""
import asyncio
import base64
import email
import email.policy
import json
import os
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Sink:
    def __init__(self, folder, refuse):
        self.folder = folder
        self.refuse = refuse
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse:
            return "550 5.1.1 " + self.refuse
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": str(msg["subject"]),
            "to": str(msg["to"]),
            "from": str(msg["from"]),
            "text": "",
            "html": "",
            "attachments": [],
            "login": session.authenticated,
        }
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_filename():
                record["attachments"].append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "base64": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
                })
            elif part.get_content_type() == "text/plain":
                record["text"] = part.get_content()
            elif part.get_content_type() == "text/html":
                record["html"] = part.get_content()
        self.count += 1
        # Written whole before the server answers 250: the sender's success means the file is there.
        path = os.path.join(self.folder, "mail%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.rename(path + ".tmp", path)
        return "250 Message accepted"


def main():
    folder = sys.argv[1]
    refuse = None
    login = None
    args = sys.argv[2:]
    while args:
        if args[0] == "--refuse-rcpt":
            refuse = args[1]
        elif args[0] == "--login":
            login = args[1].split(":", 1)
        args = args[2:]

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and login is not None and \
            auth_data.login.decode() == login[0] and auth_data.password.decode() == login[1]
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if login:
        kwargs = dict(authenticator=authenticator, auth_required=True, auth_require_tls=False)
    sink = Sink(folder, refuse)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(lambda: SMTP(sink, hostname="sink.test", **kwargs), "127.0.0.1", 0)
        print(server.sockets[0].getsockname()[1], flush=True)
        # Until the test closes stdin (or ends).
        await loop.run_in_executor(None, sys.stdin.read)
        server.close()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
