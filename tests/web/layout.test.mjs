// The page on a phone's narrow screen and on a desktop: nothing wider than the screen on a phone,
// the desktop layout as it was.

import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openRemotePage, push, waitForText } from './harness/Browser.mjs';
import { RemoteHarness, listPage } from './harness/RemoteHarness.mjs';

let browser = null;
let harness = null;
let session = null;

before (async () => { browser = await launchBrowser(); });
after (async () => { await browser?.close(); });

afterEach (async () =>
{
    const errors = session?.errors ?? [];
    await session?.context.close();
    await harness?.stop();
    session = null;
    harness = null;
    assert.deepEqual (errors, [], 'the page threw a script error');
});

const longShow = [ 'Event=3',
                   'Line1=Event: 3 - Duration: 01:02:05 - Next in 00:00:17',
                   'Line2=Intro: Supercalifragilisticexpialidocious_opening_number',
                   'Line3=Opening of the evening with the whole band on stage and the lights up',
                   'Line4=-00:12:34',
                   'Line5=01:02:03',
                   'Line6=NEXT: Talk about the cue names of the evening (01:02:05)' ];

const longList = [ { cue: 'Intro with a rather long cue name for the opening', description: 'Opening of the evening with the whole band', seconds: 10 },
                   { cue: 'Talk', description: '', seconds: 3725 },
                   { cue: 'Supercalifragilisticexpialidocious_without_spaces', description: 'Close', seconds: 5 } ];

/** Opens the page in a browser window of the size (a phone: mobile viewport and touch), with
    the socket open and the long show's lines shown. */
async function openAt (width, height, phone)
{
    harness = new RemoteHarness();
    harness.listAnswer = listPage (longList);
    await harness.start();

    session = await openRemotePage (browser, harness, { viewport: { width, height }, phone });
    const page = session.page;
    await push (page, harness, ...longShow.slice (0, -1));
    harness.send (longShow.at (-1));
    await waitForText (page, 'Line6', longShow.at (-1).substring (6));
    return page;
}

/** The width the page lays out at, how wide its content is, and the right and lower edges of
    the text of each element named (its text's own boxes, so a text cut by its box shows too; a
    control, which holds no text, by its own box). */
function measure (page, ids)
{
    return page.evaluate ((list) =>
    {
        const textEdge = (element, side) =>
        {
            if (element instanceof HTMLInputElement)
                return element.getBoundingClientRect()[side];

            const range = document.createRange();
            range.selectNodeContents (element);
            return Math.max (0, ...[ ...range.getClientRects() ].map ((r) => r[side]));
        };

        const edges = (side) => Object.fromEntries (list.map ((id) => [ id, textEdge (document.getElementById (id), side) ]));
        return { layoutWidth: window.innerWidth, contentWidth: document.documentElement.scrollWidth,
                 rights: edges ('right'), bottoms: edges ('bottom') };
    }, ids);
}

/** The text boxes of an element's text: one per line it takes. */
function textBoxes (page, selector)
{
    return page.evaluate ((s) =>
    {
        const range = document.createRange();
        range.selectNodeContents (document.querySelector (s));
        return [ ...range.getClientRects() ].map ((r) => ({ left: r.left, right: r.right, top: r.top, bottom: r.bottom }));
    }, selector);
}

const mainIds = [ 'Line1', 'Line2', 'Line3', 'Line4', 'Line5', 'Line6', 'SmallCountDown', 'SmallTotal', 'PrompterCheckbox' ];

for (const width of [ 360, 390 ])
{
    test (`on a phone ${width} px wide the main view fits the screen: lines wrap, the clocks stand whole`, async () =>
    {
        const page = await openAt (width, 740, true);
        const m = await measure (page, mainIds);

        assert.equal (m.layoutWidth, width, 'the browser had to widen the page');
        assert.ok (m.contentWidth <= width, `the page is ${m.contentWidth} px wide`);

        for (const [ id, right ] of Object.entries (m.rights))
            assert.ok (right <= width, `${id} reaches ${right} px`);

        // The cue name's long word is broken to the screen's width, not left to stick out.
        assert.ok ((await textBoxes (page, '#Line2')).length > 1, 'the cue name stands on one line');

        // The lines take the height they need: the last one is on the screen too.
        for (const [ id, bottom ] of Object.entries (m.bottoms))
            assert.ok (bottom <= 740, `${id} reaches down to ${bottom} px`);

        // Each clock is one whole line of its own; the running time stands under the countdown.
        const countdown = await textBoxes (page, '#Line4');
        const total = await textBoxes (page, '#Line5');
        assert.equal (countdown.length, 1, 'the countdown is broken');
        assert.equal (total.length, 1, 'the running time is broken');
        assert.ok (total[0].top >= countdown[0].bottom - 1, 'the clocks overlap');

        // Each control keeps its label beside it.
        const controls = await page.evaluate (() => [ ...document.querySelectorAll ('input') ].map ((input) =>
        {
            const box = input.getBoundingClientRect();
            const label = document.querySelector (`label[for="${input.id}"]`).getBoundingClientRect();
            return { id: input.id, sameLine: Math.abs ((box.top + box.bottom) / 2 - (label.top + label.bottom) / 2) < box.height };
        }));
        assert.deepEqual (controls.filter ((c) => ! c.sameLine), []);
    });

    test (`on a phone ${width} px wide the list fits the screen with every cell's text in it`, async () =>
    {
        const page = await openAt (width, 740, true);
        await page.click ('#View_List');
        await page.waitForSelector ('#TableList');

        const m = await page.evaluate (() =>
        {
            const list = document.getElementById ('listview');
            const range = document.createRange();
            const rights = [ ...document.querySelectorAll ('#TableList td') ].map ((cell) =>
            {
                range.selectNodeContents (cell);
                return Math.max (0, ...[ ...range.getClientRects() ].map ((r) => r.right));
            });
            return { layoutWidth: window.innerWidth, contentWidth: document.documentElement.scrollWidth,
                     listScrollWidth: list.scrollWidth, listWidth: list.clientWidth,
                     tableRight: document.getElementById ('TableList').getBoundingClientRect().right,
                     rightmostText: Math.max (...rights), cells: rights.length };
        });

        assert.equal (m.layoutWidth, width);
        assert.equal (m.cells, 16);
        assert.ok (m.contentWidth <= width, `the page is ${m.contentWidth} px wide`);
        assert.ok (m.listScrollWidth <= m.listWidth, `the list scrolls sideways: ${m.listScrollWidth} in ${m.listWidth}`);
        assert.ok (m.tableRight <= width, `the table reaches ${m.tableRight} px`);
        assert.ok (m.rightmostText <= width, `a cell's text reaches ${m.rightmostText} px`);
    });
}

test ('on a desktop the clocks stand side by side, each in its half, and long words stay whole', async () =>
{
    const page = await openAt (1280, 720, false);
    const m = await measure (page, mainIds);
    assert.equal (m.contentWidth, 1280);

    const countdown = await textBoxes (page, '#Line4');
    const total = await textBoxes (page, '#Line5');
    assert.equal (countdown.length, 1);
    assert.equal (total.length, 1);

    // The running time starts at the middle of the timer row, centred on the countdown's height.
    const row = await page.evaluate (() => { const r = document.getElementById ('timer').getBoundingClientRect(); return { left: r.left, width: r.width, top: r.top, bottom: r.bottom }; });
    assert.equal (countdown[0].left, row.left);
    assert.equal (total[0].left, row.left + row.width / 2);
    const middle = (box) => (box.top + box.bottom) / 2;
    assert.ok (Math.abs (middle (countdown[0]) - middle (total[0])) <= 1, 'the clocks are not centred on one line');
    assert.ok (Math.abs (middle (countdown[0]) - (row.top + row.bottom) / 2) <= 1, 'the clocks are not centred in their row');

    // The list keeps its width and its font, and a long name stays on one line.
    await page.click ('#View_List');
    await page.waitForSelector ('#TableList');
    const list = await page.evaluate (() => ({ listWidth: parseFloat (getComputedStyle (document.getElementById ('listview')).width),
                                               body: document.body.getBoundingClientRect().width,
                                               fontSize: getComputedStyle (document.querySelector ('#TableList td')).fontSize }));
    assert.ok (Math.abs (list.listWidth - list.body * 0.95) < 0.5, `the list is ${list.listWidth} px wide`);
    assert.equal (list.fontSize, '16px');
    assert.equal ((await textBoxes (page, '#ListRow_3 td:nth-child(3)')).length, 1);
});
