#!/usr/bin/python3
"""The race typed under Orca, and what it said held against what a listener
must hear.

    drive.py page|terminal STEPS.json OUT

Run by ./run inside its session. Waits until the screen (as the
accessibility layer holds it) shows the steps' "ready" text, then types each
step's keys into the focused window with xdotool and waits until Orca has
sent to speech what the step must say ("hear": texts that must each come,
first heard in this order) or, for "silent", until it has been quiet a
while, saying nothing but the echo of the keys ("echo": the keys it must
echo). What Orca sent is read from
its debug log's "SPEECH OUTPUT" lines. OUT/report.txt (also printed) gives,
step by step, what was sent, the step's verdict, and the screen after it.
Exit status 1 when any step was not heard as it must be."""
import json
import os
import re
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
mode, steps_file, out = sys.argv[1:4]
orca_log = os.path.join(out, 'orca-debug.log')
heard_log = os.path.join(out, 'heard.log')
key_delay_ms = int(os.environ.get('TYPE_DELAY_MS', '150'))
# How long Orca must have sent nothing before a step is over, and the most a
# step may take to say what it must.
still_seconds = 1.5
most_seconds = 45

# One utterance: Orca closes each with its voice settings, a dict or a list
# of dicts; the text may run over several lines (a terminal's).
UTTERANCE = re.compile(rb"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)' ?(\{[^{}]*\}|\[\{[^\]]*\}\])", re.S | re.M)
KEY_NAMES = {'space', 'return', 'enter', 'backspace', 'left shift', 'right shift', 'shift', 'comma', 'slash',
             'escape', 'left', 'right', 'up', 'down', 'insert', 'tab', 'period', 'dot'}


def said_since(offset):
    """Orca's utterances from `offset` of its log on, blanks left out."""
    with open(orca_log, 'rb') as f:
        f.seek(offset)
        text = f.read()
    said = (' '.join(m.group(1).decode('utf-8', 'replace').split()) for m in UTTERANCE.finditer(text))
    return [s for s in said if s]


def is_key_echo(utterance):
    return len(utterance) == 1 or utterance.lower() in KEY_NAMES


def screen():
    try:
        shown = subprocess.run(['/usr/bin/python3', os.path.join(here, 'screen.py'), mode],
                               capture_output=True, text=True, timeout=60)
        return shown.stdout.rstrip('\n').splitlines()
    except subprocess.SubprocessError as error:
        return [f'(the screen could not be read: {error})']


def press(key):
    """A key name in <...>, or text typed a key at a time, each held down a
    moment as a person holds it. In a terminal Orca echoes a key at its
    release if the character before the cursor is then that key's: a key let
    go before the program's echo is shown, or a capital whose Shift is let go
    first (xdotool's own typing does that), so that the letter's release
    comes as a small letter, is not echoed."""
    if key.startswith('<') and key.endswith('>') and len(key) > 2:
        subprocess.run(['xdotool', 'key', '--delay', str(key_delay_ms), key[1:-1]], check=True)
        return
    for character in key:
        if 'A' <= character <= 'Z':
            command = ['keydown', 'Shift_L', 'keydown', character.lower(), 'sleep', '0.1', 'keyup', character.lower(),
                       'keyup', 'Shift_L']
        else:
            command = ['type', '--delay', '200', character]
        subprocess.run(['xdotool', *command], check=True)
        time.sleep(key_delay_ms / 1000)


def heard_in_order(said, expected):
    """What is wrong with `said` against `expected`, or None: each expected
    text must be in it, the first time each is said in the expected order.
    Key echo between the words is no part of what is heard."""
    stream = ' | '.join(s for s in said if not is_key_echo(s))
    last = -1
    for text in expected:
        at = stream.find(text)
        if at < 0:
            return f'never heard "{text}"'
        if at < last:
            return f'"{text}" was heard before what comes ahead of it'
        last = at
    return None


def echoed(said, typed):
    """Whether Orca echoed each character of `typed`, in order, among what
    else it said."""
    echo = iter(' ' if s.lower() == 'space' else s for s in said if is_key_echo(s))
    return all(any(heard == character for heard in echo) for character in typed)


def speaking():
    """Whether speech is still going: the last utterance speak.sh began has
    no DONE yet and its process runs (one that was cut off is gone)."""
    try:
        with open(heard_log, 'rb') as f:
            last = f.read().decode('utf-8', 'replace').strip().splitlines()[-1:]
    except OSError:
        return False
    if not last or not last[0].startswith('START '):
        return False
    try:
        os.kill(int(last[0].split()[2]), 0)
    except (ProcessLookupError, ValueError, IndexError):
        return False
    return True


def settle(offset, expected):
    """Waits until Orca has said `expected` (or has given up on it), has then
    sent nothing for still_seconds, and speech has said it to the end, as a
    person listens before the next key."""
    began = time.time()
    count, changed = -1, time.time()
    while time.time() - began < most_seconds:
        said = said_since(offset)
        if len(said) != count:
            count, changed = len(said), time.time()
        done = not expected or all(text in ' | '.join(said) for text in expected)
        if done and time.time() - changed >= still_seconds and not speaking():
            return said
        time.sleep(0.1)
    return said_since(offset)


data = json.load(open(steps_file))
began = time.time()
while not any(data['ready'] in line for line in screen()):
    if time.time() - began > 90:
        sys.exit(f'drive.py: the screen never showed "{data["ready"]}"')
    time.sleep(0.5)
settle(0, [])

report = []
faults = 0
for number, step in enumerate(data['steps'], 1):
    offset = os.path.getsize(orca_log)
    for key in step['keys']:
        press(key)
    expected = step.get('hear', [])
    said = settle(offset, expected)
    fault = heard_in_order(said, expected)
    if fault is None and 'echo' in step and not echoed(said, step['echo']):
        fault = f'the keys typed were not echoed as "{step["echo"]}"'
    if fault is None and step.get('silent'):
        spoken = [s for s in said if not is_key_echo(s)]
        if spoken:
            fault = f'something besides the keys was said: {spoken}'
    faults += fault is not None
    shown = screen()
    report.append(f'{number}. {step["say"]}\n   keys: {" ".join(step["keys"])}\n'
                  f'   Orca sent: {" | ".join(said) or "(nothing)"}\n'
                  f'   {"FAULT: " + fault if fault else "heard as it must be"}\n'
                  + ''.join(f'   |{line}\n' for line in shown))
    print(f'{number}. {step["say"]}: {fault or "ok"}', file=sys.stderr, flush=True)

with open(os.path.join(out, 'report.txt'), 'w') as f:
    f.write('\n'.join(report))
print('\n'.join(report))
print(f'{faults} of {len(data["steps"])} steps not heard as they must be' if faults else
      f'all {len(data["steps"])} steps heard as they must be')
sys.exit(1 if faults else 0)
