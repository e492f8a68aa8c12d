// The remote page's connection: welcome texts, lost connection, reconnect after the server returns.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { RemoteHarness } from './harness/RemoteHarness.mjs';
import { launchBrowser, openRemotePage, push, shown, texts, waitForText } from './harness/Browser.mjs';

let browser;
before (async () => { browser = await launchBrowser(); });
after (async () => { await browser?.close(); });

const welcome = [ 'Welcome to', 'Orv Velmora', 'Remote Display', '00:00:00', '00:00:00', 'Ready.' ];
const lines = [ 'Line1', 'Line2', 'Line3', 'Line4', 'Line5', 'Line6' ];

test ('the page loads in its starting state and shows the welcome texts once the socket is open', async () =>
{
    const harness = new RemoteHarness();
    await harness.start();
    const { context, page, errors } = await openRemotePage (browser, harness);

    try
    {
        assert.equal (await page.title(), 'Orv Velmora - Remote Display');
        assert.deepEqual (await texts (page, ...lines), welcome);

        const state = await page.evaluate (() => ({
            main: document.getElementById ('View_Main').checked,
            others: [ 'View_Notes', 'View_Camera', 'View_List' ].map ((id) => document.getElementById (id).checked),
            prompter: document.getElementById ('PrompterCheckbox').checked,
            labels: [ ...document.querySelectorAll ('label') ].map ((l) => l.textContent),
        }));
        assert.deepEqual (state, { main: true, others: [ false, false, false ], prompter: true,
                                   labels: [ 'MAIN', 'NOTES', 'CAMERA', 'LIST', 'PROMPTER' ] });
        assert.deepEqual (await shown (page, 'main', 'scroller', 'listview'), [ true, false, false ]);

        // The socket goes to the host and port the page came from, and nothing else is asked for.
        const host = `127.0.0.1:${harness.port}`;
        assert.deepEqual (harness.requests, [ { kind: 'http', url: '/', host },
                                              { kind: 'websocket', url: '/', host } ]);
        assert.deepEqual (errors, []);
    }
    finally
    {
        await context.close();
        await harness.stop();
    }
});

test ('a lost connection is told on the page, in the main view, and the page reconnects after a second', async () =>
{
    const harness = new RemoteHarness();
    await harness.start();
    const { context, page, errors } = await openRemotePage (browser, harness);

    try
    {
        await page.click ('#View_Notes');
        await push (page, harness, 'Line3=Description', 'Line4=00:00:07', 'Line5=00:01:00');

        const closedAt = await harness.stop();
        await waitForText (page, 'Line2', 'Connection Lost.');

        assert.deepEqual (await texts (page, ...lines),
                          [ 'Orv Velmora', 'Connection Lost.', '', '', '', 'Refresh the browser if Velmora is still running.' ]);
        assert.deepEqual (await shown (page, 'main', 'Line2', 'listview'), [ true, true, false ]);
        // The radio buttons stay where the viewer left them.
        assert.equal (await page.isChecked ('#View_Notes'), true);

        // The server comes back on the same port: the page finds it by itself, a second after the loss.
        await harness.start();
        await harness.waitForConnections (2, 10000);
        await waitForText (page, 'Line2', 'Orv Velmora');
        assert.deepEqual (await texts (page, ...lines), welcome);
        assert.ok (harness.connections[1].acceptedAt - closedAt >= 900,
                   `reconnected ${harness.connections[1].acceptedAt - closedAt} ms after the loss`);

        // The new socket carries messages again.
        await push (page, harness, 'Line2=Back again');
        assert.equal ((await texts (page, 'Line2'))[0], 'Back again');
        assert.deepEqual (errors, []);
    }
    finally
    {
        await context.close();
        await harness.stop();
    }
});

test ('while the server is away the page keeps trying about once a second', async () =>
{
    const harness = new RemoteHarness();
    await harness.start();
    const { context, page } = await openRemotePage (browser, harness, { fakeClock: true });

    try
    {
        await harness.stop();
        await waitForText (page, 'Line2', 'Connection Lost.');
        await harness.start();

        // Time stands still in the page: no new attempt until its second has passed.
        await page.clock.runFor (990);
        await new Promise ((resolve) => setTimeout (resolve, 300));
        assert.equal (harness.connections.length, 1);

        await page.clock.runFor (10);
        await harness.waitForConnections (2);
        await waitForText (page, 'Line6', 'Ready.');
    }
    finally
    {
        await context.close();
        await harness.stop();
    }
});
