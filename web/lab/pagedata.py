#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Data of the lab's page, made at build time from the tree's own sources:
  pagedata.py catalogue rosoj-lab_en.ts lab-en.json   the English of each Russian source text
  pagedata.py theory theory.md theory.html             a Markdown text as an HTML fragment
The page looks its texts up in the core's catalogue by key (Russian), then the Russian here."""
import json
import sys
import xml.etree.ElementTree as ElementTree


def catalogue(source, output):
    english = {}
    for message in ElementTree.parse(source).getroot().iter('message'):
        translation = message.find('translation')
        if translation is not None and translation.get('type') not in ('unfinished', 'obsolete') and translation.text:
            # As the page keys a source that means two things: its comment after a U+0004.
            comment = message.findtext('comment')
            english[message.findtext('source') + ('\x04' + comment if comment else '')] = translation.text
    with open(output, 'w', encoding='utf-8') as out:
        json.dump(english, out, ensure_ascii=False, indent=0, sort_keys=True)


def theory(source, output):
    import markdown  # Debian's python3-markdown
    with open(source, encoding='utf-8') as text:
        html = markdown.markdown(text.read(), extensions=['tables', 'sane_lists'], output_format='html')
    with open(output, 'w', encoding='utf-8') as out:
        out.write(html + '\n')


if __name__ == '__main__':
    {'catalogue': catalogue, 'theory': theory}[sys.argv[1]](sys.argv[2], sys.argv[3])
