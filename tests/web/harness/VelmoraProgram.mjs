// The built Velmora program for end-to-end page tests: an X server of its own, a HOME of its own
// with the settings written first (web remote on a free port of 127.0.0.1), and the operator's
// clicks and keys through xdotool. Loopback only.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { endGroup, spawnGroup, startBounds } from './ChildProcesses.mjs';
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

/** Starts Xvfb on a free display number; resolves to { server, display }. A server that ends
    first, or prints no number within boundMs, fails the start and is ended at once. */
export async function startDisplay (boundMs = startBounds.display)
{
    const server = spawnGroup ('Xvfb', [ '-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp' ],
                               { stdio: [ 'ignore', 'ignore', 'ignore', 'pipe' ] });
    let timer;

    try
    {
        const number = await new Promise ((resolve, reject) =>
        {
            let text = '';
            timer = setTimeout (() => reject (new Error (`Xvfb printed no display number within ${boundMs / 1000} s`)),
                                boundMs);

            server.once ('error', reject);
            server.once ('exit', (code, signal) => reject (new Error (`Xvfb ended (${describeEnd ({ code, signal })}) `
                                                                      + 'before it printed a display number')));
            server.stdio[3].on ('data', (chunk) =>
            {
                text += chunk;

                if (text.includes ('\n'))
                    resolve (text.trim());
            });
        });

        return { server, display: `:${number}` };
    }
    catch (error)
    {
        await endGroup (server);
        throw error;
    }
    finally
    {
        clearTimeout (timer);
        server.stdio[3].destroy();
    }
}

function describeEnd ({ code, signal })
{
    return signal !== null ? `signal ${signal}` : `exit code ${code}`;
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
    /** bounds overrides any of startBounds' display, window and listening. */
    constructor (programFile = process.env.VELMORA_PROGRAM, bounds = {})
    {
        if (! programFile || ! fs.existsSync (programFile))
            throw new Error (`the built program is missing (VELMORA_PROGRAM=${programFile})`);

        this.programFile = programFile;
        this.bounds = { ...startBounds, ...bounds };
        this.home = null;
        this.display = null;
        this.child = null;
        this.windowId = null;
        this.port = 0;
    }

    /** Starts the program with the web remote on; resolves once its main window shows and its
        server accepts connections. A step that fails (or passes its bound in startBounds) ends
        everything started so far before the start fails. */
    async start()
    {
        try
        {
            await this.startSteps();
        }
        catch (error)
        {
            await this.end ('SIGKILL');
            throw error;
        }
    }

    async startSteps()
    {
        this.home = fs.mkdtempSync (path.join (os.tmpdir(), 'velmora-page-e2e-'));
        this.port = await freePort();

        const settingsFolder = path.join (this.home, '.config', 'Orvanto', 'Velmora');
        fs.mkdirSync (settingsFolder, { recursive: true });
        fs.writeFileSync (path.join (settingsFolder, 'Velmora.globals'),
                          '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n'
                          + '  <VALUE name="EnableWebserver" val="1"/>\n'
                          + `  <VALUE name="WebserverPort" val="${this.port}"/>\n</PROPERTIES>\n`);

        this.display = await startDisplay (this.bounds.display);
        this.env = { ...process.env, HOME: this.home, DISPLAY: this.display.display,
                     NO_PROXY: '127.0.0.1,localhost', no_proxy: '127.0.0.1,localhost' };
        this.child = spawnGroup (this.programFile, [], { env: this.env, stdio: 'ignore' });

        const pid = String (this.child.pid);
        await waitUntil (() => this.running ('its main window showed')
                               && (this.windowId = this.findWindow (pid)) !== null,
                         this.bounds.window, () => `the main window did not show within ${this.bounds.window / 1000} s`);

        const end = Date.now() + this.bounds.listening;

        while (this.running ('its web remote listened') && ! await canConnect (this.port))
        {
            if (Date.now() > end)
                throw new Error (`the program's web remote does not listen on port ${this.port} `
                                 + `within ${this.bounds.listening / 1000} s of its window`);

            await new Promise ((resolve) => setTimeout (resolve, 50));
        }
    }

    /** True while the program runs; a program that has ended fails the start at once. */
    running (awaited)
    {
        if (this.child.exitCode !== null || this.child.signalCode !== null)
            throw new Error (`the program ended (${describeEnd ({ code: this.child.exitCode, signal: this.child.signalCode })}) `
                             + `before ${awaited}`);

        return true;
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

    /** Quits the program as the system would ask it (SIGINT); resolves to how it ended
        ({ code, signal }), or kills it after 15 s. Ends the X server and removes the HOME. */
    async stop()
    {
        return this.end ('SIGINT', 15000);
    }

    /** Sends the signal to the program and whatever it started (SIGKILL after graceMs), ends the
        X server and removes the HOME; resolves to how the program ended, or null when it had
        not been started. */
    async end (signal, graceMs)
    {
        let result = null;

        if (this.child !== null)
        {
            result = await endGroup (this.child, signal, graceMs);
            this.child = null;
        }

        if (this.display !== null)
        {
            await endGroup (this.display.server, 'SIGTERM');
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
