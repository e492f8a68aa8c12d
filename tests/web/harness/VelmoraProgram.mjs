// The built Velmora program for end-to-end page tests: an X server of its own, a HOME of its own
// with the settings written first (web remote on a free port of 127.0.0.1), and the operator's
// clicks and keys through xdotool. Loopback only.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { waitUntil } from './RemoteHarness.mjs';

/** A TCP port on 127.0.0.1 that nobody listens on at the moment of asking. */
export async function freePort()
{
    const server = net.createServer();
    await new Promise ((resolve) => server.listen (0, '127.0.0.1', resolve));
    const { port } = server.address();
    await new Promise ((resolve) => server.close (resolve));
    return port;
}

/** Starts Xvfb on a free display number; resolves to { server, display }. */
async function startDisplay()
{
    const server = spawn ('Xvfb', [ '-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp' ],
                          { stdio: [ 'ignore', 'ignore', 'ignore', 'pipe' ] });

    const number = await new Promise ((resolve, reject) =>
    {
        let text = '';
        const timer = setTimeout (() => reject (new Error ('Xvfb printed no display number')), 10000);

        server.once ('error', reject);
        server.stdio[3].on ('data', (chunk) =>
        {
            text += chunk;

            if (text.includes ('\n'))
            {
                clearTimeout (timer);
                resolve (text.trim());
            }
        });
    });

    return { server, display: `:${number}` };
}

function exited (child)
{
    return new Promise ((resolve) =>
    {
        if (child.exitCode !== null || child.signalCode !== null)
            resolve ({ code: child.exitCode, signal: child.signalCode });
        else
            child.once ('exit', (code, signal) => resolve ({ code, signal }));
    });
}

async function canConnect (port)
{
    return new Promise ((resolve) =>
    {
        const socket = net.connect (port, '127.0.0.1');
        socket.once ('connect', () => { socket.destroy(); resolve (true); });
        socket.once ('error', () => resolve (false));
    });
}

export class VelmoraProgram
{
    constructor (programFile = process.env.VELMORA_PROGRAM)
    {
        if (! programFile || ! fs.existsSync (programFile))
            throw new Error (`the built program is missing (VELMORA_PROGRAM=${programFile})`);

        this.programFile = programFile;
        this.home = null;
        this.display = null;
        this.child = null;
        this.windowId = null;
        this.port = 0;
    }

    /** Starts the program with the web remote on; resolves once its main window shows and its
        server accepts connections. */
    async start()
    {
        this.home = fs.mkdtempSync (path.join (os.tmpdir(), 'velmora-page-e2e-'));
        this.port = await freePort();

        const settingsFolder = path.join (this.home, '.config', 'Orvanto', 'Velmora');
        fs.mkdirSync (settingsFolder, { recursive: true });
        fs.writeFileSync (path.join (settingsFolder, 'Velmora.globals'),
                          '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                          + '  <VALUE name="EnableWebserver" val="1"/>\n'
                          + `  <VALUE name="WebserverPort" val="${this.port}"/>\n</PROPERTIES>\n`);

        this.display = await startDisplay();
        this.env = { ...process.env, HOME: this.home, DISPLAY: this.display.display,
                     NO_PROXY: '127.0.0.1,localhost', no_proxy: '127.0.0.1,localhost' };
        this.child = spawn (this.programFile, [], { env: this.env, stdio: 'ignore' });

        const pid = String (this.child.pid);
        await waitUntil (() => (this.windowId = this.findWindow (pid)) !== null, 30000, () => 'the main window did not show');

        let listening = false;
        const end = Date.now() + 10000;

        while (! (listening = await canConnect (this.port)) && Date.now() < end)
            await new Promise ((resolve) => setTimeout (resolve, 50));

        if (! listening)
            throw new Error (`the program's web remote does not listen on port ${this.port}`);
    }

    findWindow (pid)
    {
        try
        {
            const found = this.xdotool ('search', '--all', '--onlyvisible', '--pid', pid, '--name', '^Velmora$').trim();
            return found !== '' && ! found.includes ('\n') ? found : null;
        }
        catch
        {
            return null;   // xdotool ends with 1 while nothing matches
        }
    }

    xdotool (...args)
    {
        return execFileSync ('xdotool', args, { env: this.env, encoding: 'utf8', timeout: 10000 });
    }

    url()
    {
        return `http://127.0.0.1:${this.port}/`;
    }

    /** The operator clicks at a point of the 1440 x 800 main layout. The window has a 1 px
        border around a 26 px title bar and the content, into which the layout is scaled
        uniformly and centred. */
    clickLayout (x, y)
    {
        const geometry = Object.fromEntries (this.xdotool ('getwindowgeometry', '--shell', this.windowId)
                                                 .trim().split ('\n').map ((line) => line.split ('=')));
        const content = { x: 1, y: 27, width: Number (geometry.WIDTH) - 2, height: Number (geometry.HEIGHT) - 28 };
        const scale = Math.min (content.width / 1440, content.height / 800);
        const left = content.x + (content.width - 1440 * scale) / 2;
        const top = content.y + (content.height - 800 * scale) / 2;

        const [ px, py ] = [ Math.round (left + x * scale), Math.round (top + y * scale) ];

        // From beside the button onto it, as a hand moves, then on again (see moveOn).
        this.xdotool ('mousemove', '--window', this.windowId, String (px + 5), String (py + 5),
                      'mousemove', '--window', this.windowId, String (px), String (py), 'click', '1');
        this.moveOn (px + 5, py + 5);
    }

    /** The framework reads its X events only when more data arrives on its connection; events
        that one of its own round trips read in passing wait for the next. A hand keeps moving
        after a click or a key; so does this, a moment later. */
    moveOn (x, y)
    {
        Atomics.wait (new Int32Array (new SharedArrayBuffer (4)), 0, 0, 150);
        this.xdotool ('mousemove', '--window', this.windowId, String (x), String (y));
    }

    /** The operator presses a key ("space", "Home") on the focused main window. */
    pressKey (name)
    {
        this.xdotool ('windowfocus', '--sync', this.windowId);
        this.xdotool ('key', name);
        this.moveOn (5, 5);
    }

    /** Quits the program as the system would ask it (SIGINT); resolves to its exit code, or
        kills it after 15 s. Ends the X server and removes the HOME. */
    async stop()
    {
        let result = null;

        if (this.child !== null)
        {
            const done = exited (this.child);
            this.child.kill ('SIGINT');
            const timer = setTimeout (() => this.child.kill ('SIGKILL'), 15000);
            result = await done;
            clearTimeout (timer);
            this.child = null;
        }

        if (this.display !== null)
        {
            const done = exited (this.display.server);
            this.display.server.kill ('SIGTERM');
            await done;
            this.display = null;
        }

        if (this.home !== null)
        {
            fs.rmSync (this.home, { recursive: true, force: true });
            this.home = null;
        }

        return result;
    }
}
