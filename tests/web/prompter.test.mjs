// The scrolling prompter: start, speed, stop, jumps and the PROMPTER check box. The page's time is
// driven by hand (its animation frames come every 16 ms of that time), so positions are exact.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listPage } from './harness/RemoteHarness.mjs';
import { remotePageForEachTest, push, shown } from './harness/Browser.mjs';

const fixture = remotePageForEachTest ((t) => ({ fakeClock: ! t.name.includes ('real animation frames') }));

const script = Array.from ({ length: 12 }, (_, i) => `Line ${i + 1} of the prompter`).join ('\n');

/** What the viewer sees: where the text stands in the prompter area, and the area itself. */
function prompter (page)
{
    return page.evaluate (() =>
    {
        const scroller = document.getElementById ('scroller');
        const content = document.getElementById ('promptercontent');
        return { offset: content.getBoundingClientRect().top - scroller.getBoundingClientRect().top,
                 start: scroller.clientHeight - parseFloat (getComputedStyle (scroller).fontSize),
                 height: content.offsetHeight,
                 visible: scroller.getClientRects().length > 0,
                 colour: getComputedStyle (scroller).color };
    });
}

/** Shows the twelve-line script, to rise in 10 s, and returns where it starts. */
async function showScript (page, harness)
{
    await push (page, harness, `Prompt=10|${script}`);
    return prompter (page);
}

function assertNear (actual, expected, tolerance, what)
{
    assert.ok (Math.abs (actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}

test ('the prompter comes up at the lower edge and rises by its own height in its duration', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, `Prompt=10|${script}`);

    const first = await prompter (page);
    assert.equal (first.visible, true);
    assert.equal (first.colour, 'rgb(255, 255, 255)');
    assertNear (first.offset, first.start, 0.1, 'at the start');
    assert.ok (first.start > 0 && first.height > first.start, JSON.stringify (first));
    assert.deepEqual (await shown (page, 'main', 'listview'), [ false, false ]);

    // Twelve lines, each its own text node between line breaks.
    assert.deepEqual (await page.evaluate (() => [ document.querySelectorAll ('#promptercontent br').length,
                                                   document.getElementById ('promptercontent').innerText.split ('\n').length ]),
                      [ 11, 12 ]);

    const speed = first.height / 10;

    for (const seconds of [ 1, 5, 12 ])
    {
        await page.clock.runFor (seconds * 1000 - (seconds === 1 ? 0 : (seconds === 5 ? 1000 : 5000)));
        assertNear ((await prompter (page)).offset, first.start - speed * seconds, speed * seconds * 0.03 + 1, `after ${seconds} s`);
    }

    // It keeps going once the text has left the area upward.
    assert.ok ((await prompter (page)).offset < 0);
});

test ('"Transport=stop" holds the text, "start" moves it on, any other value starts it again from the edge', async () =>
{
    const { page, harness } = fixture;
    const { start, height } = await showScript (page, harness);
    await page.clock.runFor (2000);
    const moved = (await prompter (page)).offset;

    await push (page, harness, 'Transport=stop');
    await page.clock.runFor (3000);
    assertNear ((await prompter (page)).offset, moved, 0.1, 'held');

    await push (page, harness, 'Transport=start');
    await page.clock.runFor (1000);
    assertNear ((await prompter (page)).offset, moved - height / 10, height / 100 + 1, 'after start');

    await push (page, harness, 'Transport=rewind');
    assertNear ((await prompter (page)).offset, start, 0.1, 'from the edge');
    await page.clock.runFor (1000);
    assertNear ((await prompter (page)).offset, start - height / 10, height / 100 + 1, 'after rewind');
});

test ('the same text again changes nothing, a new text starts over, an empty text hides the prompter', async () =>
{
    const { page, harness } = fixture;
    const { start } = await showScript (page, harness);
    await page.clock.runFor (1000);
    const moved = (await prompter (page)).offset;

    await push (page, harness, `Prompt=10|${script}`);
    assertNear ((await prompter (page)).offset, moved, 0.1, 'held');

    await push (page, harness, 'Prompt=10|Next <b>cue</b> & more');
    assertNear ((await prompter (page)).offset, start, 0.1, 'from the edge');
    assert.deepEqual (await page.evaluate (() => [ document.getElementById ('promptercontent').textContent,
                                                   document.querySelectorAll ('#promptercontent *').length ]),
                      [ 'Next <b>cue</b> & more', 0 ]);

    await push (page, harness, 'Prompt=0|');
    assert.equal ((await prompter (page)).visible, false);
    assert.deepEqual (await shown (page, 'main'), [ true ]);

    // Hidden, the old text counts as new again.
    await push (page, harness, 'Prompt=10|Next <b>cue</b> & more');
    assert.equal ((await prompter (page)).visible, true);
});

test ('a jump puts the text where it stands that many seconds after the start; 0 seconds into the event puts it back', async () =>
{
    const { page, harness } = fixture;
    const { start, height } = await showScript (page, harness);

    // Each check runs one frame, which itself moves the text by up to a frame's share.
    const oneFrame = height / 10 / 60 + 1;

    await push (page, harness, 'JumpTime=5');
    await page.clock.runFor (16);
    assertNear ((await prompter (page)).offset, start - height / 2, oneFrame, 'after the jump');

    // Seconds into the event only move the text when they are 0.
    await push (page, harness, 'EventForwardTimeSeconds=8');
    await page.clock.runFor (16);
    assertNear ((await prompter (page)).offset, start - height / 2, 2 * oneFrame, 'after 8 seconds in');

    await push (page, harness, 'EventForwardTimeSeconds=0');
    await page.clock.runFor (16);
    assertNear ((await prompter (page)).offset, start, oneFrame, 'back at the start');

    // Getting the focus back brings the text to the stored seconds into the event.
    await push (page, harness, 'EventForwardTimeSeconds=3');
    await page.evaluate (() => window.dispatchEvent (new Event ('focus')));
    await page.clock.runFor (16);
    assertNear ((await prompter (page)).offset, start - height * 0.3, oneFrame, 'after the focus');
});

test ('a duration of 0 or less, or not a number, leaves the text standing at the edge', async () =>
{
    const { page, harness } = fixture;

    for (const duration of [ '0', '-5', 'abc', '' ])
    {
        await push (page, harness, `Prompt=${duration}|Text for ${duration}`, 'JumpTime=4');
        await page.clock.runFor (2000);
        const state = await prompter (page);
        assert.equal (state.visible, true, duration);
        assertNear (state.offset, state.start, 0.1, `duration ${duration}`);
    }
});

test ('after a long gap between frames, as in a hidden tab, the text goes on scrolling', async () =>
{
    const { page, harness } = fixture;
    const { start, height } = await showScript (page, harness);

    await page.clock.fastForward (5000);
    const afterGap = (await prompter (page)).offset;
    assert.ok (Number.isFinite (afterGap) && afterGap < start && afterGap >= start - height / 2 - 1, `${afterGap}`);

    await page.clock.runFor (1000);
    assertNear ((await prompter (page)).offset, afterGap - height / 10, height / 100 + 1, 'a second later');
});

test ('with the PROMPTER box off the prompter stays away; on again, it comes back at the seconds into the event', async () =>
{
    const { page, harness } = fixture;
    const { start, height } = await showScript (page, harness);

    await page.click ('#PrompterCheckbox');
    assert.equal ((await prompter (page)).visible, false);
    assert.deepEqual (await shown (page, 'main'), [ true ]);

    await push (page, harness, 'Prompt=10|Another text', 'Transport=start', 'JumpTime=7', 'EventForwardTimeSeconds=4');
    assert.equal ((await prompter (page)).visible, false);
    assert.equal (await page.evaluate (() => JumpTime), -1);

    await page.click ('#PrompterCheckbox');
    assert.equal ((await prompter (page)).visible, false);

    await push (page, harness, `Prompt=10|${script}`);
    await page.clock.runFor (16);
    assertNear ((await prompter (page)).offset, start - height * 0.4, height / 10 / 60 + 1, 'resumed');
});

test ('in the list view the prompter covers the list and gives it back', async () =>
{
    const { page, harness } = fixture;
    harness.listAnswer = listPage ([ { cue: 'Intro', seconds: 10 } ]);
    await page.click ('#View_List');

    await push (page, harness, `Prompt=10|${script}`);
    assert.deepEqual (await shown (page, 'scroller', 'listview', 'main'), [ true, false, false ]);

    // Switching views behind the prompter leaves it in front.
    await page.click ('#View_Notes');
    await page.click ('#View_List');
    assert.deepEqual (await shown (page, 'scroller', 'listview', 'main'), [ true, false, false ]);

    await push (page, harness, 'Prompt=0|');
    assert.deepEqual (await shown (page, 'scroller', 'listview', 'main'), [ false, true, false ]);
});

test ('with real animation frames the text rises at its speed', async () =>
{
    const { page, harness } = fixture;
    await push (page, harness, `Prompt=4|${script}`);

    const sample = () => page.evaluate (() =>
        ({ at: performance.now(),
           offset: document.getElementById ('promptercontent').getBoundingClientRect().top
                 - document.getElementById ('scroller').getBoundingClientRect().top,
           height: document.getElementById ('promptercontent').offsetHeight }));

    await page.waitForTimeout (200);
    const first = await sample();
    await page.waitForTimeout (1000);
    const second = await sample();

    const expected = first.height / 4 * (second.at - first.at) / 1000;
    assertNear (first.offset - second.offset, expected, expected * 0.35, 'pixels risen');
});
