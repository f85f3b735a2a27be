#!/usr/bin/env python3
"""Writes the initial server registry (data/tlds.txt, servers.txt, notfound.txt)
from a table of registry facts (tab-separated, with a header line).

Usage: gen-registry.py [FACTS.tsv] [OUTPUT_DIR]

Rules:
- TLDs in capitals, as the entry editor stores them.
- A longer suffix (CO.UK) comes before every suffix it ends in (UK): the check
  takes the first entry that matches.
- Rows without a port-43 server keep their TLD with an empty server, so a check
  under them ends as "Unknown TLD".
- Files are UTF-8 with CR LF after every line.
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FACTS = os.path.join(HERE, '..', '..', 'shared', 'data', 'registry-facts.tsv')
DEFAULT_OUT = os.path.join(HERE, '..', 'data')

NO_PORT43 = {'none', 'web-only'}

# Corrections found by measuring the registry against recorded answers.
#
# The broadest safe text of the big shared back-ends ("NOT FOUND", "DOMAIN NOT
# FOUND", "Domain not found.", "Not found: x"): registries move between them, so
# every text that holds it is widened to it, and a row with no known text takes it
# (an empty text could never mark a name free).
BROAD = 'not found'
# Keyed by server host: the text this server's answer holds for a free name, where
# the collected text is stale, belongs to an older host, is a cut-out pattern, or
# also occurs in answers for registered names.
SERVER_STRINGS = {
    'whois.nic.ac.uk': 'No such domain',
    'whois.nic.africa': 'available domain:',       # "Available" / "Domain: x"
    'whois.nic.ai': 'No Object Found',
    'whois.nic.ar': 'no se encuentra registrado',
    'whois.auda.org.au': BROAD,
    'whois.nic.baby': BROAD,
    'whois.dns.be': 'Status:\tAVAILABLE',          # "Status:\tNOT AVAILABLE" when taken
    'whois.nic.biz': 'No Data Found',
    'whois.nic.bo': '!whois.nic.bo solo acepta consultas con dominios .bo',  # only its footer
    'whois.cira.ca': 'Not found:',
    'whois.nic.ch': 'The domain name is not registered',
    'whois.nic.cl': 'no existe',
    'whois.nic.cm': 'Status: Not Registered',
    'whois.registry.co': 'No Data Found',
    'whois.nic.coop': BROAD,
    'whois.tld.ee': 'Domain not found',
    'whois.nic.gay': BROAD,
    'whois.mediaserv.net': 'type:       domain',     # "NO OBJECT FOUND!" also marks missing contacts
    'whois.registry.hk.com': 'Available: Yes',
    'whois.iana.org': 'This query returned 0 objects.',
    'whois.nic.icu': BROAD,                          # was a cut-out pattern
    'whois.nixiregistry.in': 'No Data Found',
    'whois.nic.it': 'AVAILABLE',
    'whois.nic.kw': 'No Object Found',
    'whois.nic.li': 'The domain name is not registered',
    'whois.nic.london': BROAD,
    'whois.nic.love': 'is available for registration',
    'whois.domreg.lt': '\tavailable',               # "available to:" is in the terms
    'whois.registre.ma': 'No Object Found',
    'whois.nic.mn': BROAD,                           # "MATCH" is in every answer
    'whois.mynic.my': 'does not exist in database',  # "Domain Name" is in every answer
    'whois.nic.name': 'No match for',
    'whois.nic.ren': 'The queried object does not exist',
    'whois.nic.sc': BROAD,
    'whois.nic.so': BROAD,
    'whois.nic.tm': 'is available for purchase',
    'whois.identitydigital.services': BROAD,
    'whois.nic.wien': 'available domain:',          # same back-end as .cologne and .koeln
    'whois.website.ws': 'The queried object does not exist',
    'whois.nic.xn--ses554g': 'The queried object does not exist',
    'whois.nic.xxx': 'No Data Found',
}
# A bare "available" also stands in the terms of many answers for registered names.
# Where the notes name the back-end the text was recorded for, take that back-end's
# full sentence instead.
GENERIC_AVAILABLE = {'available', 'is available', 'is available for'}
BACKEND_AVAILABLE = [
    ('uniregistry', 'is available for registration'),   # ">>> Domain x is available for registration"
    ('registry.net.za', 'available domain:'),             # "Available" / "Domain: x"
]
# Texts recorded for hosts of a back-end whose TLDs have since moved to another one
# (the recorded answers of its TLDs show the new form).
MOVED_BACKENDS = [
    ('tango.knipp.de', 'available domain:'),             # "Available" / "Domain: x"
]


def read_facts(path):
    with open(path, encoding='utf-8', newline='') as f:
        return list(csv.DictReader(f, delimiter='\t', quoting=csv.QUOTE_NONE))


def entry_for(row):
    tld = row['tld'].strip().lower()
    server = row['whois_server'].strip()
    text = row['availability_string']
    if row['server_kind'].strip() in NO_PORT43 or not server or '://' in server:
        return tld, '', ''
    if not text or BROAD in text.lower():
        text = BROAD
    # "% " only marks a comment line of some servers, a final quote or full stop
    # stood before or after the name; the words are what counts.
    if text.startswith('% '):
        text = text[2:]
    if not text.startswith('!'):
        text = text.rstrip('"').rstrip()
        if text.endswith('.') and not text.endswith('..'):
            text = text[:-1]
    for hint, better in MOVED_BACKENDS:
        if hint in row['notes'].lower():
            text = better
    if text.lower() in GENERIC_AVAILABLE:
        for hint, better in BACKEND_AVAILABLE:
            if hint in server.lower() or hint in row['notes'].lower():
                text = better
                break
    text = SERVER_STRINGS.get(server.lower(), text)
    # A line break inside a value would shift every later entry of the files.
    for ch in '\r\n':
        text = text.replace(ch, ' ')
        server = server.replace(ch, '')
    return tld, server, text


def ordered(entries):
    """Keeps the given order, but places each suffix before the first entry
    whose TLD it ends in (co.uk before uk)."""
    out = []
    seen = set()
    for e in entries:
        tld = e[0]
        if tld in seen:
            continue
        seen.add(tld)
        pos = len(out)
        for i, (other, _, _) in enumerate(out):
            if tld.endswith('.' + other):
                pos = i
                break
        out.insert(pos, e)
    return out


def write_lines(path, lines):
    with open(path, 'w', encoding='utf-8', newline='') as f:
        for line in lines:
            f.write(line + '\r\n')


def main(argv):
    facts = argv[1] if len(argv) > 1 else DEFAULT_FACTS
    out_dir = argv[2] if len(argv) > 2 else DEFAULT_OUT
    entries = ordered([entry_for(r) for r in read_facts(facts) if r['tld'].strip()])
    write_lines(os.path.join(out_dir, 'tlds.txt'), [e[0].upper() for e in entries])
    write_lines(os.path.join(out_dir, 'servers.txt'), [e[1] for e in entries])
    write_lines(os.path.join(out_dir, 'notfound.txt'), [e[2] for e in entries])
    print(f'{len(entries)} entries written to {out_dir}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
