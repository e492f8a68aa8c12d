// A stand-in for the program's web remote: serves the remote display page straight from
// resources/files/, answers the list request with a table built like the program's, and accepts
// the page's WebSocket so that a test can push scripted messages. Loopback only.

import fs from 'node:fs';
import http from 'node:http';
import { WebSocketServer } from 'ws';

export const pageFile = new URL ('../../../resources/files/WebPage.htm', import.meta.url);

const emptyListAnswer = 'Timeline is empty.';
const notFoundPage = '<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>';

function escapeCell (text)
{
    return String (text).replace (/&/g, '&amp;').replace (/</g, '&lt;').replace (/>/g, '&gt;');
}

function formatTime (seconds)
{
    const two = (n) => String (n).padStart (2, '0');
    return `${two (Math.floor (seconds / 3600))}:${two (Math.floor (seconds / 60) % 60)}:${two (seconds % 60)}`;
}

/** The event list page as the program writes it, for events { cue, description, seconds }. */
export function listPage (events)
{
    if (events.length === 0)
        return emptyListAnswer;

    let html = "<table id='TableList' cellspacing='0' cellpadding='4' border='1' bordercolor='#808080' width='95%'>"
             + "<tr style='font-weight: bold'><td>EVENT</td><td>DURATION</td><td>CUE NAME</td><td>DESCRIPTION</td></tr>";

    events.forEach ((event, index) =>
    {
        const number = index + 1;
        html += `<tr id='ListRow_${number}'><td>${number}</td><td>${formatTime (event.seconds)}</td>`
              + `<td>${escapeCell (event.cue)}</td><td>${escapeCell (event.description ?? '')}</td></tr>`;
    });

    return html + '</table>';
}

export class RemoteHarness
{
    constructor()
    {
        /** Text of the answer to "/?a=list" (set it to listPage (...) or any raw text). */
        this.listAnswer = emptyListAnswer;
        /** Every HTTP request and WebSocket upgrade seen: { kind, url, host }. */
        this.requests = [];
        /** Every WebSocket the page opened, in order, with the time it was accepted. */
        this.connections = [];
        this.port = 0;
        this.server = null;
        this.sockets = null;
    }

    /** Listens on 127.0.0.1, on a free port the first time and on the same port afterwards. */
    async start()
    {
        this.sockets = new WebSocketServer ({ noServer: true });
        this.server = http.createServer ((request, response) => this.answer (request, response));

        this.server.on ('upgrade', (request, socket, head) =>
        {
            this.requests.push ({ kind: 'websocket', url: request.url, host: request.headers.host });
            this.sockets.handleUpgrade (request, socket, head, (client) =>
            {
                this.connections.push ({ client, acceptedAt: Date.now() });
            });
        });

        await new Promise ((resolve, reject) =>
        {
            this.server.once ('error', reject);
            this.server.listen (this.port, '127.0.0.1', () => resolve());
        });

        this.port = this.server.address().port;
    }

    /** Closes every socket and the listener, as the program's stop does. */
    async stop()
    {
        if (this.server === null)
            return;

        const closedAt = Date.now();

        for (const client of this.sockets.clients)
            client.terminate();

        await new Promise ((resolve) => this.sockets.close (() => resolve()));
        this.server.closeAllConnections();
        await new Promise ((resolve) => this.server.close (() => resolve()));
        this.server = null;
        return closedAt;
    }

    url()
    {
        return `http://127.0.0.1:${this.port}/`;
    }

    answer (request, response)
    {
        this.requests.push ({ kind: 'http', url: request.url, host: request.headers.host });

        const query = request.url.includes ('?') ? request.url.substring (request.url.indexOf ('?') + 1) : '';
        const path = request.url.split ('?')[0];
        let status = 200;
        let body;

        if (query.toLowerCase().includes ('a=list'))
            body = Buffer.from (this.listAnswer, 'utf8');
        else if (path === '/' || path === '/index.htm')
            body = fs.readFileSync (pageFile);
        else
        {
            status = 404;
            body = Buffer.from (notFoundPage, 'utf8');
        }

        response.writeHead (status, { 'Content-Type': 'text/html; charset=utf-8',
                                      'Content-Length': body.length,
                                      'Cache-Control': 'public' });
        response.end (body);
    }

    /** The sockets still open. */
    openClients()
    {
        return this.connections.map ((c) => c.client).filter ((c) => c.readyState === c.OPEN);
    }

    /** Pushes each text message, in order, to every open socket. */
    send (...messages)
    {
        for (const client of this.openClients())
            for (const message of messages)
                client.send (message);
    }

    listRequests()
    {
        return this.requests.filter ((r) => r.kind === 'http' && r.url.includes ('a=list')).length;
    }

    /** Waits until the page has opened `count` sockets in all. */
    async waitForConnections (count, timeoutMs = 10000)
    {
        await waitUntil (() => this.connections.length >= count, timeoutMs,
                         () => `expected ${count} WebSocket connections, have ${this.connections.length}`);
    }
}

/** Polls a condition in this process; fails with describe() when it stays false. */
export async function waitUntil (condition, timeoutMs, describe)
{
    const end = Date.now() + timeoutMs;

    while (! condition())
    {
        if (Date.now() > end)
            throw new Error (`timed out: ${describe ? describe() : 'condition'}`);

        await new Promise ((resolve) => setTimeout (resolve, 10));
    }
}
