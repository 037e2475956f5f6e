#!/usr/bin/python3
# Reads the vCards of the file named first with python3-vobject (Debian's vCard library) and writes to the file
# named second one line for each card: its properties as NAME[;TYPE=...]=value joined by " | ", in the order of the
# file, values unescaped as the library gives them.
import sys

import vobject

with open(sys.argv[1], encoding='utf-8', newline='') as f, open(sys.argv[2], 'w', encoding='utf-8') as out:
    for card in vobject.readComponents(f.read()):
        parts = []
        for line in card.lines():
            if line.name == 'VERSION':
                continue
            value = line.value
            if line.name == 'ADR':
                value = value.city
            elif line.name == 'ORG':
                value = ';'.join(value)
            elif isinstance(value, list):
                value = ','.join(value)
            value = str(value).replace('\n', '\\n')
            types = line.params.get('TYPE')
            title = line.params.get('X-TITLE')
            name = line.name
            if types:
                name += ';TYPE=' + ','.join(types)
            if title:
                name += ';X-TITLE=' + ','.join(title)
            parts.append(name + '=' + value)
        out.write(' | '.join(parts) + '\n')
