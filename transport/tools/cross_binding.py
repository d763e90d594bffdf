"""Contracts one binding takes from the declaration files of others.

A wire type (namespace path and XML name) is declared once in the tree; a
binding that shares it lists it in a uses file, one '<path> <xml>' a line, and
gets it with its elements from that one declaration. Each binding then names
its classes itself, as the platform's WSDL importer does within one unit:

- the contracts (records, arrays, enumerations) of one XML name form a group
  of k; the element classes, arrays and enumerations of the group take the
  plain name and then the name with 2..k, the type classes of its records
  the name with k+1 onwards;
- a contract declared by the binding's own files keeps the names given
  there, and so does a shared one whose uses line gives the binding's names
  ('<path> <xml> <type class> <element class>' for a record, '<path> <xml>
  <name>' for an array or enumeration): the importer's numbering of the
  binding's own unit, which the order of the declarations here cannot tell;
- the other shared ones fill the remaining numbers in the order their own
  declaration's numbers give them.

Run as a script with --check-unique DIR it checks that no wire type is
declared twice in the declaration files under DIR.
"""
import collections, copy, glob, os, re, sys


def fail(msg):
    sys.exit('cross_binding: ' + msg)


def declarations(path):
    """(kind, namespace path, XML name, where) of every declaration line of a file."""
    out = []
    for no, raw in enumerate(open(path, encoding='utf-8'), 1):
        if raw[:1] in (' ', '#', '\n') or not raw.strip():
            continue
        w = raw.split()
        if w[0] in ('record', 'array', 'enum'):
            out.append((w[0], w[1], w[2], '%s:%d' % (path, no)))
    return out


def check_unique(files):
    seen = {}
    errors = []
    for f in files:
        for kind, path, xml, where in declarations(f):
            if (path, xml) in seen:
                errors.append('%s: %s %s declared again (first at %s)' % (where, path, xml, seen[(path, xml)]))
            else:
                seen[(path, xml)] = where
    return errors


def load_uses(path):
    """(key, names, where) of every line: names empty when the rule gives them."""
    keys = []
    for no, raw in enumerate(open(path, encoding='utf-8'), 1):
        if not raw.strip() or raw.lstrip().startswith('#'):
            continue
        w = raw.split()
        if len(w) not in (2, 3, 4):
            fail('%s:%d: expected "<namespace path> <XML name> [<class names>]"' % (path, no))
        keys.append(((w[0], w[1]), w[2:], '%s:%d' % (path, no)))
    return keys


def _number(name, xml):
    """1 for the plain name, n for the name followed by n."""
    rest = name[len(xml):]
    if not name.startswith(xml) or (rest and not re.fullmatch(r'[2-9]|[1-9]\d+', rest)):
        fail('%s is not %s or %s followed by a number' % (name, xml, xml))
    return int(rest) if rest else 1


def _named(xml, n):
    return xml if n == 1 else xml + str(n)


def name_classes(model, own, named=frozenset()):
    """Gives every contract of the binding its class names (rule above). The
    contracts in `named` keep the names their uses line gives, any number
    (the importer's, which this rule cannot work out), taking it from the
    numbers the rule hands out."""
    groups = collections.defaultdict(list)
    for table, kind in ((model.records, 'record'), (model.arrays, 'array'), (model.enums, 'enum')):
        for key, c in table.items():
            groups[key[1]].append((kind, key, c))
    for xml, members in groups.items():
        k = len(members)
        records = [m for m in members if m[0] == 'record']
        first_slots = set(range(1, k + 1))
        type_slots = set(range(k + 1, k + 1 + len(records)))

        def first_name(kind, c):
            return c['eclass'] if kind == 'record' else c['cls']
        # the binding's own contracts keep their names
        for kind, key, c in members:
            if key in named:
                first_slots.discard(_number(first_name(kind, c), xml))
                if kind == 'record':
                    type_slots.discard(_number(c['tclass'], xml))
            elif key in own:
                n = _number(first_name(kind, c), xml)
                if n not in first_slots:
                    fail('%s %s: name %s taken or out of range' % (key[0], xml, first_name(kind, c)))
                first_slots.discard(n)
                if kind == 'record':
                    t = _number(c['tclass'], xml)
                    if t not in type_slots:
                        fail('%s %s: type class %s taken or out of range' % (key[0], xml, c['tclass']))
                    type_slots.discard(t)
        shared = [m for m in members if m[1] not in own and m[1] not in named]
        order = sorted(range(len(shared)), key=lambda i: (_number(first_name(shared[i][0], shared[i][2]), xml), i))
        free = sorted(first_slots)
        for slot, i in zip(free, order):
            kind, key, c = shared[i]
            if kind == 'record':
                c['eclass'] = _named(xml, slot)
            else:
                c['cls'] = _named(xml, slot)
        shared_records = [m for m in shared if m[0] == 'record']
        order = sorted(range(len(shared_records)), key=lambda i: (_number(shared_records[i][2]['tclass'], xml), i))
        for slot, i in zip(sorted(type_slots), order):
            shared_records[i][2]['tclass'] = _named(xml, slot)
    names = {}
    for table in (model.records, model.arrays, model.enums):
        for key, c in table.items():
            for n in ([c['tclass'], c['eclass']] if 'tclass' in c else [c['cls']]):
                if n in names:
                    fail('class name %s of %s %s also names %s %s' % (n, key[0], key[1], names[n][0], names[n][1]))
                names[n] = key


def expand(model, uses_files, library_files, own_files):
    """Adds to the binding's model the contracts its uses files list, taken
    from the library's declarations, ahead of its own; then names them."""
    errors = check_unique(sorted(set(own_files) | set(library_files)))
    if errors:
        fail('\n'.join(errors))
    lib = type(model)()
    for f in library_files:
        lib.load(f)
    own = set(model.records) | set(model.arrays) | set(model.enums)
    named = set()
    records, arrays, enums = collections.OrderedDict(), collections.OrderedDict(), collections.OrderedDict()
    for f in uses_files:
        for key, names, where in load_uses(f):
            if key in own or key in records or key in arrays or key in enums:
                fail('%s: %s %s listed twice or declared by the binding itself' % (where, key[0], key[1]))
            for src, dst in ((lib.records, records), (lib.arrays, arrays), (lib.enums, enums)):
                if key in src:
                    dst[key] = c = copy.deepcopy(src[key])
                    break
            else:
                fail('%s: %s %s is declared nowhere' % (where, key[0], key[1]))
            if names:
                if len(names) != (2 if dst is records else 1):
                    fail('%s: %s %s takes %s' % (where, key[0], key[1],
                                                 'a type and an element class' if dst is records else 'one name'))
                if dst is records:
                    c['tclass'], c['eclass'] = names
                else:
                    c['cls'] = names[0]
                named.add(key)
    for dst, table in ((records, model.records), (arrays, model.arrays), (enums, model.enums)):
        dst.update(table)
        table.clear()
        table.update(dst)
    name_classes(model, own, named)


def main():
    if len(sys.argv) != 3 or sys.argv[1] != '--check-unique':
        sys.exit('usage: cross_binding.py --check-unique DIR')
    files = sorted(glob.glob(os.path.join(sys.argv[2], '**', '*.ctr'), recursive=True))
    if not files:
        fail('no declaration files under ' + sys.argv[2])
    errors = check_unique(files)
    for e in errors:
        print(e)
    sys.exit(1 if errors else 0)


if __name__ == '__main__':
    main()
