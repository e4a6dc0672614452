#!/usr/bin/python3
"""The screen as the accessibility layer (AT-SPI) holds it, one line a row.

    screen.py page|terminal

page: the lines of the page's copy of the screen, the element named "The
screen as text" in Chromium; terminal: the last 25 lines of the terminal's
text in xfce4-terminal."""
import sys

import pyatspi


def find(node, wanted, depth=0):
    if depth > 40:
        return None
    try:
        if wanted(node):
            return node
        for child in node:
            found = find(child, wanted, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node gone while it was read
        pass
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except Exception:
        return ''


mode = sys.argv[1]
for application in pyatspi.Registry.getDesktop(0):
    if mode == 'page' and application.name == 'Chromium':
        copy = find(application, lambda node: node.name == 'The screen as text')
        if copy is not None:
            print('\n'.join(text_of(line).rstrip() for line in copy))
            break
    if mode == 'terminal' and application.name and 'erminal' in application.name:
        terminal = find(application, lambda node: node.getRole() == pyatspi.ROLE_TERMINAL)
        if terminal is not None:
            print('\n'.join(line.rstrip() for line in text_of(terminal).split('\n')[-25:]))
            break
