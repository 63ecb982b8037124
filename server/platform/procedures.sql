-- The calls the account viewer sends. Loaded with the client's
-- "DELIMITER //".
DELIMITER //

CREATE PROCEDURE loadNOM()
  SELECT id, cod, tip, Denumire, `user`, parola, creat
  FROM conturi ORDER BY Denumire, cod //

CREATE PROCEDURE loadNomOrder()
  SELECT id, cod, tip, Denumire, `user`, parola, creat
  FROM conturi ORDER BY cod //

-- The filter is found as it is written: no wild cards.
CREATE PROCEDURE loadNomNume(IN filtru VARCHAR(255))
  SELECT id, cod, tip, Denumire, `user`, parola, creat
  FROM conturi WHERE LOCATE(filtru, Denumire) > 0
  ORDER BY Denumire, cod //

CREATE PROCEDURE loadNomInfo(IN codAbonat INT)
  SELECT cod, EMAIL, contact, telefon, cif, banca, cont, adresa, plic
  FROM date_contact WHERE cod = codAbonat //

CREATE PROCEDURE loadNomUpload(IN codAbonat INT)
  SELECT id, cod, tip, luna, numepdf, marime, stare, incarcat
  FROM incarcari WHERE cod = codAbonat
  ORDER BY incarcat DESC, id DESC //

DELIMITER ;
