#!/usr/bin/env python3
"""Expected amounts of tst_sales.cpp, computed apart from the C++ code from the calculator's rules.

Python floats are IEEE 64-bit doubles and round() on a float goes to the nearest integer with ties to even, so
each step below is the rule itself. Run it and compare its lines with the case table of tst_sales.cpp. The sums a line carries before the pass play no
part: every sum is recomputed from count and price.
"""
import math


def cents(x):
    return round(x * 100) / 100


def whole_units(x):
    r = int(round(x * 10))
    q = abs(r) // 10
    return float(q if r >= 0 else -q)


def pct(p, s):
    return (p * s) / 100


def flag(line_p, head_p, old_p):
    return 1 if (line_p != 0 and line_p != head_p and line_p != old_p and old_p != -1) else 0


def price(row, head, i, n, T, rem, coef, lookup, item, by_size):
    s = row['sum']
    if head.get('fixed'):
        if T < head['sum_value']:
            d = s
        elif i == n - 1:
            d = rem
        else:
            d = s * coef
        sv = pct(head['sp'], s)
        d = whole_units(d)
    else:
        sp, dp = head['sp'], head['dp']
        if head.get('position') and item in lookup:
            sp, dp = lookup[item]
        own = (lambda p: abs(p)) if by_size else (lambda p: p)
        if row['ns'] == 1:
            sv = pct(own(row['sp']), s)
        else:
            row['sp'] = sp
            sv = pct(sp, s)
        if row['nd'] == 1:
            d = pct(own(row['dp']), s)
        else:
            row['dp'] = dp
            d = pct(dp, s)
    row['svc'] = cents(sv)
    row['disc'] = cents(d)
    row['sale'] = s - row['disc'] + row['svc']


def share(head, sums):
    coef, rem = 1.0, 0.0
    T = 0.0
    for s in sums:
        T += s
    if head.get('fixed'):
        coef = 0.0 if T == 0 else math.trunc((head['sum_value'] / T) * 10000) / 10000
        acc = 0.0
        for s in sums[:-1]:
            acc += whole_units(s * coef)
        rem = head['sum_value'] - acc
    return T, coef, rem


def recalc(head, lines, lookup):
    n = len(lines)
    if n == 0:
        return 0.0, 0.0, 0.0
    sums = [cents(l['count'] * l['price']) for l in lines]
    T, coef, rem = share(head, sums)
    td = ts = tt = 0.0
    for i, l in enumerate(lines):
        l['nd'] = flag(l['dp'], head['dp'], head['od'])
        l['ns'] = flag(l['sp'], head['sp'], head['os'])
        l['sum'] = cents(l['count'] * l['price'])
        price(l, head, i, n, T, rem, coef, lookup, l['item'], True)
        td += l['disc']
        ts += l['svc']
        tt += l['sale']
    for l in lines:
        parts = l.get('parts', [])
        if parts:
            psums = [p['count'] * p['price'] for p in parts]
            PT, pcoef, prem = share(head, psums)
            for i, p in enumerate(parts):
                p['sum'] = p['count'] * p['price']
                price(p, head, i, len(parts), PT, prem, pcoef, lookup, l['item'], False)
                if not head.get('fixed'):
                    p['ns'] = p['nd'] = 0
    return ts, td, tt


def line(count, price_, item=0, sp=0, dp=0, parts=None):
    return {'count': count, 'price': price_, 'item': item, 'sp': sp, 'dp': dp, 'parts': parts or []}


def part(count, price_, sp=0, dp=0, ns=0, nd=0):
    return {'count': count, 'price': price_, 'sp': sp, 'dp': dp, 'ns': ns, 'nd': nd}


def head(sp=0, dp=0, os=0, od=0, fixed=False, sum_value=0.0, position=False):
    return {'sp': sp, 'dp': dp, 'os': os, 'od': od, 'fixed': fixed, 'sum_value': sum_value, 'position': position}


LOOKUP = {11: (3, 20)}

CASES = [
    ('cent ties, one only in 64 bits, and two that differ from round_to_cents', head(), [line(1, 0.125), line(1, 0.375), line(1, 1.115), line(1, 8.345), line(1, 4.015),
                           line(-1, 2.675)]),
    ('percent amounts rounded on the double product', head(sp=5, dp=10), [line(1, 83.45), line(3, 40.15), line(0.5, 0.25)]),
    ('fixed 100 over 20, 20, 60', head(fixed=True, sum_value=100), [line(1, 20), line(1, 20), line(1, 60)]),
    ("remainder above the last line's sum", head(fixed=True, sum_value=100), [line(1, 33.33), line(1, 33.33), line(1, 33.34)]),
    ('fixed 50 over 80 and 20 with service', head(sp=10, fixed=True, sum_value=50), [line(1, 80), line(1, 20)]),
    ('order below the fixed sum', head(fixed=True, sum_value=20), [line(1, 12.60), line(1, 3)]),
    ('truncated coefficient', head(fixed=True, sum_value=2001), [line(1, 1000.5), line(1, 1000.5), line(1, 1000.5)]),
    ('whole units near a unit and below zero', head(fixed=True, sum_value=50),
     [line(1, 25.92), line(1, 25.88), line(-1, 25.92), line(-1, 25.88), line(1, 100)]),
    ('own percents kept on a new order', head(sp=5, dp=10), [line(1, 100, sp=7, dp=15), line(1, 100)]),
    ('own percent equal to the old one follows the header', head(sp=5, dp=10, os=7, od=15), [line(1, 100, sp=7, dp=15)]),
    ('after a client change every line follows the header', head(sp=5, dp=10, os=-1, od=-1), [line(1, 100, sp=7, dp=15)]),
    ('a manual line percent stays', head(sp=5, dp=10, os=-2, od=-2), [line(1, 100, sp=7, dp=15)]),
    ('per-item rows on lines and parts', head(sp=5, dp=10, os=5, od=10, position=True),
     [line(1, 45.5, item=11), line(2, 12.35, item=12), line(1, 80, item=11, dp=-5),
      line(1, 30, item=11, parts=[part(1, 18.75, dp=-5, nd=1), part(2, 5.625)])]),
    ('parts share the fixed sum among themselves', head(fixed=True, sum_value=10),
     [line(1, 15, item=21, parts=[part(1, 6), part(3, 1.005), part(2, 2.25)]), line(1, 25)]),
    ('a scanned line under a fixed sum', head(fixed=True, sum_value=10), [line(3, 10)]),
    ('sums of this pass after a changed quantity', head(fixed=True, sum_value=10), [line(3, 10), line(5, 10), line(1, 50)]),
    ('empty order', head(sp=5, dp=10), []),
]

for name, h, lines in CASES:
    ts, td, tt = recalc(h, lines, LOOKUP)
    print('%s: service %r discount %r total %r' % (name, ts, td, tt))
    for l in lines:
        print('  line sum %r disc %r svc %r sale %r dp %d sp %d nd %d ns %d' % (
            l['sum'], l['disc'], l['svc'], l['sale'], l['dp'], l['sp'], l['nd'], l['ns']))
        for p in l['parts']:
            print('    part sum %r disc %r svc %r sale %r dp %d sp %d nd %d ns %d' % (
                p['sum'], p['disc'], p['svc'], p['sale'], p['dp'], p['sp'], p['nd'], p['ns']))
