-- The external article table that the stock-taking imports price their counts against. It
-- belongs to another program; this is the shape the program relies on (an empty table of it
-- serves tests and a first installation). The key is sought as text.
CREATE TABLE articoli (
    IDArticolo    text(255) COLLATE @TEXT@,
    codice        text(255) COLLATE @TEXT@,
    Descrizione   text(255) COLLATE @TEXT@,
    costo         double,
    scontoa       double,
    sconto1       double,
    sconto2       double,
    sconto3       double,
    sconto4       double,
    iva           short,
    [Unità_misura] text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(articoli,IDArticolo)@ ON articoli (IDArticolo);
