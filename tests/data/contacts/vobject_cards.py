#!/usr/bin/python3
# Writes vCards the way python3-vobject (Debian's vCard library) writes them, to the file named first: version 3.0,
# escaped, folded at 75 bytes, grouped properties, typed numbers and a photo.
import base64
import sys

import vobject


def card(fn, family, given):
    c = vobject.vCard()
    c.add('n').value = vobject.vcard.Name(family=family, given=given)
    c.add('fn').value = fn
    return c


def tel(c, number, types=None, name='tel'):
    t = c.add(name)
    t.value = number
    if types:
        t.type_param = types
    return t


cards = []

ann = card('Ann Müller, the 2nd; with a name so long that the line must be folded somewhere ö', 'Müller', 'Ann')
tel(ann, '+49 221 123456', ['HOME'])
tel(ann, '0171 5551234', ['CELL', 'PREF'])
tel(ann, '0221 98765', name='item1.tel')
ann.add('item1.x-ablabel').value = 'Summer house'
ann.add('categories').value = ['Friends', 'Work, old']
ann.add('adr').value = vobject.vcard.Address(street='Hauptstr. 5', city='Köln', code='50667', country='Germany')
ann.add('org').value = ['Acme; Inc', 'Sales']
ann.add('email').value = 'ann@example.org'
ann.add('note').value = 'Line one\nLine two, with a comma; a semicolon and a \\ backslash'
photo = ann.add('photo')
photo.value = bytes(range(256)) * 4
photo.encoding_param = 'b'
photo.type_param = 'JPEG'
cards.append(ann)

bob = card('Bob', 'Smith', 'Bob')
tel(bob, '(555) 010-2000', ['WORK', 'FAX'])
cards.append(bob)

cleo = card('', 'Cleo', 'Clea')
cleo.add('email').value = 'cleo@example.com'
cards.append(cleo)

with open(sys.argv[1], 'w', encoding='utf-8', newline='') as out:
    for c in cards:
        out.write(c.serialize())
