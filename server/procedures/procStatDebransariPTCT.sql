-- The disconnected flats on substations ('PT', names beginning with P),
-- then on boiler plants ('CT', names beginning with C): always two rows.
SELECT Nr, Tip FROM (
  SELECT COUNT(T1.cod) AS Nr, 'PT' AS Tip, 1 AS o
  FROM jetmicro...Microc T1, jetnomenclatoare...nomptct T2
  WHERE T1.cod_pt = T2.cod AND substr(T2.Denumire, 1, 1) = 'P'
  UNION ALL
  SELECT COUNT(T1.cod), 'CT', 2
  FROM jetmicro...Microc T1, jetnomenclatoare...nomptct T2
  WHERE T1.cod_pt = T2.cod AND substr(T2.Denumire, 1, 1) = 'C')
ORDER BY o;
