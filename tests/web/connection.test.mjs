// The remote page's connection: welcome texts, lost connection, reconnect after the server returns.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { remotePageForEachTest, push, shown, texts, waitForText } from './harness/Browser.mjs';

// The reconnect timing test drives the page's clock by hand.
const fixture = remotePageForEachTest ((t) => ({ fakeClock: t.name.includes ('about once a second') }));

const welcome = [ 'Welcome to', 'Orv Velmora', 'Remote Display', '00:00:00', '00:00:00', 'Ready.' ];
const lines = [ 'Line1', 'Line2', 'Line3', 'Line4', 'Line5', 'Line6' ];

test ('the page loads in its starting state and shows the welcome texts once the socket is open', async () =>
{
    const { page, harness } = fixture;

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
});

test ('a lost connection is told on the page, in the main view, and the page reconnects after a second', async () =>
{
    const { page, harness } = fixture;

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
});

test ('while the server is away the page keeps trying about once a second', async () =>
{
    const { page, harness } = fixture;
    const realPause = () => new Promise ((resolve) => setTimeout (resolve, 300));

    await harness.stop();
    await waitForText (page, 'Line2', 'Connection Lost.');

    // Two attempts in the page's time find no server; each failure schedules the next.
    for (let attempt = 0; attempt < 2; ++attempt)
    {
        await page.clock.runFor (1000);
        await realPause();
        await waitForText (page, 'Line2', 'Connection Lost.');
    }

    await harness.start();

    // Time stands still in the page: no new attempt until its second has passed.
    await page.clock.runFor (990);
    await realPause();
    assert.equal (harness.connections.length, 1);

    await page.clock.runFor (10);
    await harness.waitForConnections (2);
    await waitForText (page, 'Line6', 'Ready.');
});
